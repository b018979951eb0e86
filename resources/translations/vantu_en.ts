<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_TW">
<context>
    <name></name>
    <message id="網路錯誤：%1">
        <source></source>
        <translation>Network error: %1</translation>
    </message>
    <message id="尚未登入">
        <source></source>
        <translation>Not signed in</translation>
    </message>
    <message id="登入已過期，請重新登入">
        <source></source>
        <translation>Your session has expired. Please sign in again.</translation>
    </message>
    <message id="伺服器回傳空結果">
        <source></source>
        <translation>The server returned an empty result</translation>
    </message>
    <message id="伺服器位址不安全（需要 https），未送出請求">
        <source></source>
        <translation>The server address is not secure (https is required); nothing was sent</translation>
    </message>
    <message id="錯誤：%1">
        <source></source>
        <translation>Error: %1</translation>
    </message>
    <message id="就緒">
        <source></source>
        <translation>Ready</translation>
    </message>
    <message id="錄音中⋯">
        <source></source>
        <translation>Recording⋯</translation>
    </message>
    <message id="處理中⋯">
        <source></source>
        <translation>Processing⋯</translation>
    </message>
    <message id="麥克風權限未授予">
        <source></source>
        <translation>Microphone access not granted</translation>
    </message>
    <message id="需要輔助使用權限">
        <source></source>
        <translation>Accessibility permission required</translation>
    </message>
    <message id="快捷鍵與文字插入需要此權限">
        <source></source>
        <translation>The shortcut and text insertion need this permission</translation>
    </message>
    <message id="前往設定">
        <source></source>
        <translation>Open Settings</translation>
    </message>
    <message id="請先登入">
        <source></source>
        <translation>Please sign in first</translation>
    </message>
    <message id="登入以使用語音輸入功能">
        <source></source>
        <translation>Sign in to use voice dictation</translation>
    </message>
    <message id="登入">
        <source></source>
        <translation>Sign In</translation>
    </message>
    <message id="需要重新啟動">
        <source></source>
        <translation>Restart required</translation>
    </message>
    <message id="新版本已準備好，重新啟動即可完成更新">
        <source></source>
        <translation>A new version is ready. Restart to finish updating.</translation>
    </message>
    <message id="重新啟動">
        <source></source>
        <translation>Restart</translation>
    </message>
    <message id="需要更新">
        <source></source>
        <translation>Update required</translation>
    </message>
    <message id="正在準備更新⋯">
        <source></source>
        <translation>Preparing the update⋯</translation>
    </message>
    <message id="更新">
        <source></source>
        <translation>Update</translation>
    </message>
    <message id="複製最後的轉錄">
        <source></source>
        <translation>Copy the last transcription</translation>
    </message>
    <message id="複製">
        <source></source>
        <translation>Copy</translation>
    </message>
    <message id="發生未預期的錯誤，請再試一次">
        <source></source>
        <translation>Something went wrong. Please try again.</translation>
    </message>
    <message id="找不到伺服器，請檢查網路連線">
        <source></source>
        <translation>The server could not be found. Check your network connection.</translation>
    </message>
    <message id="無法連線到伺服器，請檢查網路連線">
        <source></source>
        <translation>Could not connect to the server. Check your network connection.</translation>
    </message>
    <message id="連線逾時，請稍後再試">
        <source></source>
        <translation>The connection timed out. Please try again later.</translation>
    </message>
    <message id="無法建立安全連線">
        <source></source>
        <translation>A secure connection to the server could not be established.</translation>
    </message>
    <message id="請求已中止">
        <source></source>
        <translation>The request was stopped.</translation>
    </message>
    <message id="伺服器回應無效">
        <source></source>
        <translation>The server's response was not valid.</translation>
    </message>
    <message id="與伺服器通訊時發生錯誤">
        <source></source>
        <translation>An error occurred while communicating with the server.</translation>
    </message>
    <message id="無法讀取伺服器的回應">
        <source></source>
        <translation>The server's response could not be read.</translation>
    </message>
    <message id="伺服器暫時無法使用，請稍後再試">
        <source></source>
        <translation>The server is temporarily unavailable. Please try again later.</translation>
    </message>
    <message id="伺服器發生錯誤">
        <source></source>
        <translation>The server encountered an error.</translation>
    </message>
    <message id="請求過於頻繁，請稍後再試">
        <source></source>
        <translation>Too many requests. Please try again later.</translation>
    </message>
    <message id="伺服器拒絕了請求">
        <source></source>
        <translation>The server refused the request.</translation>
    </message>
    <message id="Left">
        <source></source>
        <translation>Left</translation>
    </message>
    <message id="Right">
        <source></source>
        <translation>Right</translation>
    </message>
    <message id="最新優先">
        <source></source>
        <translation>Newest first</translation>
    </message>
    <message id="最舊優先">
        <source></source>
        <translation>Oldest first</translation>
    </message>
    <message id="名稱 A → Z">
        <source></source>
        <translation>Name A → Z</translation>
    </message>
    <message id="名稱 Z → A">
        <source></source>
        <translation>Name Z → A</translation>
    </message>
    <message id="人名">
        <source></source>
        <translation>People</translation>
    </message>
    <message id="品牌 / 產品">
        <source></source>
        <translation>Brands / Products</translation>
    </message>
    <message id="客戶 / 廠商">
        <source></source>
        <translation>Clients / Vendors</translation>
    </message>
    <message id="技術 / 專業">
        <source></source>
        <translation>Technical / Expertise</translation>
    </message>
    <message id="地點">
        <source></source>
        <translation>Places</translation>
    </message>
    <message id="專案">
        <source></source>
        <translation>Projects</translation>
    </message>
    <message id="首頁">
        <source></source>
        <translation>Home</translation>
    </message>
    <message id="歷史紀錄">
        <source></source>
        <translation>History</translation>
    </message>
    <message id="字典">
        <source></source>
        <translation>Dictionary</translation>
    </message>
    <message id="模式">
        <source></source>
        <translation>Modes</translation>
    </message>
    <message id="帳戶">
        <source></source>
        <translation>Account</translation>
    </message>
    <message id="設定">
        <source></source>
        <translation>Settings</translation>
    </message>
    <message id="取消">
        <source></source>
        <translation>Cancel</translation>
    </message>
    <message id="完成並插入">
        <source></source>
        <translation>Finish and insert</translation>
    </message>
    <message id="關閉">
        <source></source>
        <translation>Close</translation>
    </message>
    <message id="處理中">
        <source></source>
        <translation>Processing</translation>
    </message>
    <message id="· 手動">
        <source></source>
        <translation>· Manual</translation>
    </message>
    <message id="藍牙耳機建議開啟「麥克風待命」以消除錄音延遲">
        <source></source>
        <translation>For Bluetooth headsets, turn on “Microphone standby” to avoid recording delay</translation>
    </message>
    <message id="已完成">
        <source></source>
        <translation>Done</translation>
    </message>
    <message id="備忘錄">
        <source></source>
        <translation>Notes</translation>
    </message>
    <message id="AI 語音輸入，比打字快 5 倍">
        <source></source>
        <translation>AI voice input, 5× faster than typing</translation>
    </message>
    <message id="AI 即時語音辨識">
        <source></source>
        <translation>Real-time AI speech recognition</translation>
    </message>
    <message id="自動潤飾標點與語序">
        <source></source>
        <translation>Automatic punctuation and word order</translation>
    </message>
    <message id="每分鐘 200+ 字，比打字快 5 倍">
        <source></source>
        <translation>200+ words a minute, 5× faster than typing</translation>
    </message>
    <message id="登入以開始使用">
        <source></source>
        <translation>Sign in to get started</translation>
    </message>
    <message id="登入後即可體驗 AI 語音輸入">
        <source></source>
        <translation>Sign in to try AI voice input</translation>
    </message>
    <message id="使用 Google 繼續">
        <source></source>
        <translation>Continue with Google</translation>
    </message>
    <message id="我們僅使用 Google 驗證身份，不會存取你的 Google 資料">
        <source></source>
        <translation>We only use Google to verify who you are and never access your Google data</translation>
    </message>
    <message id="使用其他帳號">
        <source></source>
        <translation>Use another account</translation>
    </message>
    <message id="播放">
        <source></source>
        <translation>Play</translation>
    </message>
    <message id="暫停">
        <source></source>
        <translation>Pause</translation>
    </message>
    <message id="紀錄保存在本機">
        <source></source>
        <translation>Records are stored on this computer</translation>
    </message>
    <message id="保留 30 天">
        <source></source>
        <translation>Keep 30 days</translation>
    </message>
    <message id="保留 60 天">
        <source></source>
        <translation>Keep 60 days</translation>
    </message>
    <message id="保留 90 天">
        <source></source>
        <translation>Keep 90 days</translation>
    </message>
    <message id="更新已就緒">
        <source></source>
        <translation>Update ready</translation>
    </message>
    <message id="v%1 已準備好，重新啟動即可完成更新。">
        <source></source>
        <translation>v%1 is ready. Restart to finish updating.</translation>
    </message>
    <message id="正式郵件">
        <source></source>
        <translation>Formal Email</translation>
    </message>
    <message id="商務信件格式">
        <source></source>
        <translation>Business letter format</translation>
    </message>
    <message id="隨性聊天">
        <source></source>
        <translation>Casual Chat</translation>
    </message>
    <message id="口語化輕鬆語氣">
        <source></source>
        <translation>Relaxed, conversational tone</translation>
    </message>
    <message id="條列筆記">
        <source></source>
        <translation>Bullet Notes</translation>
    </message>
    <message id="條列式重點整理">
        <source></source>
        <translation>Key points as a bulleted list</translation>
    </message>
    <message id="Code Review">
        <source></source>
        <translation>Code Review</translation>
    </message>
    <message id="技術術語保留原文">
        <source></source>
        <translation>Keeps technical terms as written</translation>
    </message>
    <message id="翻譯為英文">
        <source></source>
        <translation>Translate to English</translation>
    </message>
    <message id="自然流暢英文翻譯">
        <source></source>
        <translation>Natural, fluent English translation</translation>
    </message>
    <message id="麥克風">
        <source></source>
        <translation>Microphone</translation>
    </message>
    <message id="選擇能夠捕捉您聲音的麥克風。如果音量條沒有移動，請嘗試其他麥克風。">
        <source></source>
        <translation>Choose the microphone that picks up your voice. If the level bars do not move, try another microphone.</translation>
    </message>
    <message id="自動檢測">
        <source></source>
        <translation>Automatic</translation>
    </message>
    <message id="使用系統預設麥克風">
        <source></source>
        <translation>Use the system default microphone</translation>
    </message>
    <message id="裝置未連線">
        <source></source>
        <translation>Device not connected</translation>
    </message>
    <message id="內建麥克風">
        <source></source>
        <translation>Built-in microphone</translation>
    </message>
    <message id="藍牙麥克風">
        <source></source>
        <translation>Bluetooth microphone</translation>
    </message>
    <message id="外部麥克風">
        <source></source>
        <translation>External microphone</translation>
    </message>
    <message id="辨識語言">
        <source></source>
        <translation>Speech Language</translation>
    </message>
    <message id="搜尋語言…">
        <source></source>
        <translation>Search languages…</translation>
    </message>
    <message id="%1 — %2">
        <source></source>
        <translation>%1 — %2</translation>
    </message>
    <message id="部分權限未授予">
        <source></source>
        <translation>Some permissions are not granted</translation>
    </message>
    <message id="錄音需要">
        <source></source>
        <translation>Needed for recording</translation>
    </message>
    <message id="輔助使用">
        <source></source>
        <translation>Accessibility</translation>
    </message>
    <message id="快捷鍵與文字插入需要">
        <source></source>
        <translation>Needed for the shortcut and text insertion</translation>
    </message>
    <message id="螢幕錄製">
        <source></source>
        <translation>Screen Recording</translation>
    </message>
    <message id="螢幕上下文需要">
        <source></source>
        <translation>Needed for screen context</translation>
    </message>
    <message id="登入 / 註冊">
        <source></source>
        <translation>Sign In / Sign Up</translation>
    </message>
    <message id="帳戶設定">
        <source></source>
        <translation>Account Settings</translation>
    </message>
    <message id="登出">
        <source></source>
        <translation>Sign Out</translation>
    </message>
    <message id="用戶">
        <source></source>
        <translation>User</translation>
    </message>
    <message id="BETA">
        <source></source>
        <translation>BETA</translation>
    </message>
    <message id="回到自動配對">
        <source></source>
        <translation>Back to automatic matching</translation>
    </message>
    <message id="錄製中⋯">
        <source></source>
        <translation>Recording…</translation>
    </message>
    <message id="錄製快捷鍵">
        <source></source>
        <translation>Record Shortcut</translation>
    </message>
    <message id="按下開始和停止錄音">
        <source></source>
        <translation>Press to start and stop recording</translation>
    </message>
    <message id="此按鍵是媒體功能鍵，使用時會同時觸發系統功能（如調整音量、亮度）。建議改用 Fn + 數字鍵或其他組合。">
        <source></source>
        <translation>This is a media function key: using it also triggers a system function (such as volume or brightness). Consider Fn + a number key or another combination.</translation>
    </message>
    <message id="此快捷鍵與系統預設 %1 衝突">
        <source></source>
        <translation>This shortcut conflicts with the system shortcut %1</translation>
    </message>
    <message id="早安">
        <source></source>
        <translation>Good morning</translation>
    </message>
    <message id="午安">
        <source></source>
        <translation>Good afternoon</translation>
    </message>
    <message id="晚安">
        <source></source>
        <translation>Good evening</translation>
    </message>
    <message id="早安，%1">
        <source></source>
        <translation>Good morning, %1</translation>
    </message>
    <message id="午安，%1">
        <source></source>
        <translation>Good afternoon, %1</translation>
    </message>
    <message id="晚安，%1">
        <source></source>
        <translation>Good evening, %1</translation>
    </message>
    <message id="按住">
        <source></source>
        <translation>Hold</translation>
    </message>
    <message id="開始和停止口述">
        <source></source>
        <translation>to start and stop dictation</translation>
    </message>
    <message id="總口述時間">
        <source></source>
        <translation>Total dictation time</translation>
    </message>
    <message id="口述字數">
        <source></source>
        <translation>Characters dictated</translation>
    </message>
    <message id="節省時間">
        <source></source>
        <translation>Time saved</translation>
    </message>
    <message id="平均口述速度">
        <source></source>
        <translation>Average dictation speed</translation>
    </message>
    <message id="使用活動">
        <source></source>
        <translation>Activity</translation>
    </message>
    <message id="min">
        <source></source>
        <translation>min</translation>
    </message>
    <message id="hr">
        <source></source>
        <translation>hr</translation>
    </message>
    <message id="字">
        <source></source>
        <translation>chars</translation>
    </message>
    <message id="字/分">
        <source></source>
        <translation>chars/min</translation>
    </message>
    <message id="無使用">
        <source></source>
        <translation>No activity</translation>
    </message>
    <message id="過去一年共 %1 字">
        <source></source>
        <translation>%1 characters in the past year</translation>
    </message>
    <message id="搜尋 App…">
        <source></source>
        <translation>Search apps…</translation>
    </message>
    <message id="錄音失敗">
        <source></source>
        <translation>Recording failed</translation>
    </message>
    <message id="沒有偵測到語音">
        <source></source>
        <translation>No speech detected</translation>
    </message>
    <message id="語音辨識失敗">
        <source></source>
        <translation>Speech recognition failed</translation>
    </message>
    <message id="打開 %1">
        <source></source>
        <translation>Open %1</translation>
    </message>
    <message id="結束 %1">
        <source></source>
        <translation>Quit %1</translation>
    </message>
    <message id="更新中…">
        <source></source>
        <translation>Updating…</translation>
    </message>
    <message id="重新啟動以完成更新">
        <source></source>
        <translation>Restart to Finish Updating</translation>
    </message>
    <message id="正在檢查更新…">
        <source></source>
        <translation>Checking for Updates…</translation>
    </message>
    <message id="檢查更新…">
        <source></source>
        <translation>Check for Updates…</translation>
    </message>
    <message id="開始設定">
        <source></source>
        <translation>Start Setup</translation>
    </message>
    <message id="開始使用 Vantu">
        <source></source>
        <translation>Start Using Vantu</translation>
    </message>
    <message id="繼續">
        <source></source>
        <translation>Continue</translation>
    </message>
    <message id="跳過">
        <source></source>
        <translation>Skip</translation>
    </message>
    <message id="授予權限">
        <source></source>
        <translation>Grant Access</translation>
    </message>
    <message id="有新版本可用">
        <source></source>
        <translation>A New Version Is Available</translation>
    </message>
    <message id="目前版本 %1 已不再支援，請更新至 %2 以繼續使用 Vantu。">
        <source></source>
        <translation>Version %1 is no longer supported. Update to %2 to keep using Vantu.</translation>
    </message>
    <message id="正在下載更新">
        <source></source>
        <translation>Downloading Update</translation>
    </message>
    <message id="正在準備更新…">
        <source></source>
        <translation>Preparing Update…</translation>
    </message>
    <message id="v%1 已準備好安裝，重新啟動即可完成。">
        <source></source>
        <translation>v%1 is ready to install. Restart to finish.</translation>
    </message>
    <message id="已是最新版本">
        <source></source>
        <translation>You&apos;re Up to Date</translation>
    </message>
    <message id="%1 %2 是目前最新的版本。">
        <source></source>
        <translation>%1 %2 is the latest version.</translation>
    </message>
    <message id="知道了">
        <source></source>
        <translation>OK</translation>
    </message>
    <message id="無法檢查更新">
        <source></source>
        <translation>Couldn&apos;t Check for Updates</translation>
    </message>
    <message id="重試">
        <source></source>
        <translation>Try Again</translation>
    </message>
    <message id="系統">
        <source></source>
        <translation>System</translation>
    </message>
    <message id="淺色">
        <source></source>
        <translation>Light</translation>
    </message>
    <message id="深色">
        <source></source>
        <translation>Dark</translation>
    </message>
    <message id="自訂詞彙">
        <source></source>
        <translation>Custom Vocabulary</translation>
    </message>
    <message id="加入專有名詞並分類，提升語音辨識準確度">
        <source></source>
        <translation>Add proper nouns and sort them into categories to improve recognition accuracy</translation>
    </message>
    <message id="搜尋詞彙…">
        <source></source>
        <translation>Search words…</translation>
    </message>
    <message id="新增單字">
        <source></source>
        <translation>Add Word</translation>
    </message>
    <message id="輸入詞彙">
        <source></source>
        <translation>Enter a word</translation>
    </message>
    <message id="新增">
        <source></source>
        <translation>Add</translation>
    </message>
    <message id="編輯名稱">
        <source></source>
        <translation>Rename</translation>
    </message>
    <message id="刪除分類">
        <source></source>
        <translation>Delete Category</translation>
    </message>
    <message id="分類">
        <source></source>
        <translation>Category</translation>
    </message>
    <message id="未分類">
        <source></source>
        <translation>Uncategorized</translation>
    </message>
    <message id="編輯">
        <source></source>
        <translation>Edit</translation>
    </message>
    <message id="停用">
        <source></source>
        <translation>Disable</translation>
    </message>
    <message id="啟用">
        <source></source>
        <translation>Enable</translation>
    </message>
    <message id="設為預設">
        <source></source>
        <translation>Set as Default</translation>
    </message>
    <message id="取消預設">
        <source></source>
        <translation>Remove Default</translation>
    </message>
    <message id="刪除">
        <source></source>
        <translation>Delete</translation>
    </message>
    <message id="確定要刪除「%1」？">
        <source></source>
        <translation>Delete “%1”?</translation>
    </message>
    <message id="+%1">
        <source></source>
        <translation>+%1</translation>
    </message>
    <message id="搜尋模式…">
        <source></source>
        <translation>Search modes…</translation>
    </message>
    <message id="為不同場景設定專屬的語氣、格式與用語">
        <source></source>
        <translation>Give each situation its own tone, format and wording</translation>
    </message>
    <message id="從模板快速開始">
        <source></source>
        <translation>Get started with a template</translation>
    </message>
    <message id="從模板建立">
        <source></source>
        <translation>Create from a template</translation>
    </message>
    <message id="自訂模式">
        <source></source>
        <translation>Custom Mode</translation>
    </message>
    <message id="依場景自訂你的語音輸入風格">
        <source></source>
        <translation>Tailor your dictation style to each situation</translation>
    </message>
    <message id="為不同 App 或情境設定專屬的語氣、格式與用語">
        <source></source>
        <translation>Give each app or situation its own tone, format and wording</translation>
    </message>
    <message id="全部">
        <source></source>
        <translation>All</translation>
    </message>
    <message id="新增分類">
        <source></source>
        <translation>New Category</translation>
    </message>
    <message id="讓語音辨識認得你的專屬詞彙">
        <source></source>
        <translation>Teach speech recognition your own words</translation>
    </message>
    <message id="加入品牌名、人名、專業術語等，提升辨識準確度">
        <source></source>
        <translation>Add brand names, people's names, technical terms and more to improve accuracy</translation>
    </message>
    <message id="分類讓詞彙更好管理">
        <source></source>
        <translation>Categories keep your words organised</translation>
    </message>
    <message id="拖曳詞彙到此分類，或新增時選擇分類">
        <source></source>
        <translation>Drag words onto this category, or choose it when adding a word</translation>
    </message>
    <message id="嘗試其他關鍵字">
        <source></source>
        <translation>Try another search</translation>
    </message>
    <message id="搜尋「%1」">
        <source></source>
        <translation>Search “%1”</translation>
    </message>
    <message id="找不到「%1」">
        <source></source>
        <translation>No results for “%1”</translation>
    </message>
    <message id="在指定 App 開啟指定網址時啟用（兩者皆須符合）">
        <source></source>
        <translation>Active when a listed app opens a listed URL (both must match)</translation>
    </message>
    <message id="在指定 App 中啟用（不限網址）">
        <source></source>
        <translation>Active in the listed apps (any URL)</translation>
    </message>
    <message id="在任何瀏覽器開啟指定網址時啟用">
        <source></source>
        <translation>Active when any browser opens a listed URL</translation>
    </message>
    <message id="模式名稱">
        <source></source>
        <translation>Mode Name</translation>
    </message>
    <message id="口說語言">
        <source></source>
        <translation>Spoken Language</translation>
    </message>
    <message id="輸出語言">
        <source></source>
        <translation>Output Language</translation>
    </message>
    <message id="自訂指令">
        <source></source>
        <translation>Custom Instructions</translation>
    </message>
    <message id="App 綁定">
        <source></source>
        <translation>App Bindings</translation>
    </message>
    <message id="URL 綁定">
        <source></source>
        <translation>URL Bindings</translation>
    </message>
    <message id="新模式">
        <source></source>
        <translation>New Mode</translation>
    </message>
    <message id="輸入名稱…">
        <source></source>
        <translation>Enter a name…</translation>
    </message>
    <message id="跟隨全域">
        <source></source>
        <translation>Follow Global</translation>
    </message>
    <message id="翻譯">
        <source></source>
        <translation>Translate</translation>
    </message>
    <message id="例如 %1">
        <source></source>
        <translation>e.g. %1</translation>
    </message>
    <message id="設為預設模式">
        <source></source>
        <translation>Set as Default Mode</translation>
    </message>
    <message id="語言">
        <source></source>
        <translation>Language</translation>
    </message>
    <message id="模板預覽">
        <source></source>
        <translation>Template Preview</translation>
    </message>
    <message id="套用後可新增 App 綁定">
        <source></source>
        <translation>App bindings can be added after applying</translation>
    </message>
    <message id="套用後可新增 URL 綁定">
        <source></source>
        <translation>URL bindings can be added after applying</translation>
    </message>
    <message id="套用後可自由編輯所有設定">
        <source></source>
        <translation>Every setting can be edited after applying</translation>
    </message>
    <message id="套用模板">
        <source></source>
        <translation>Apply Template</translation>
    </message>
    <message id="尚無紀錄">
        <source></source>
        <translation>No records yet</translation>
    </message>
    <message id="口述紀錄會顯示在這裡">
        <source></source>
        <translation>Your dictations will appear here</translation>
    </message>
    <message id="搜尋紀錄…">
        <source></source>
        <translation>Search records…</translation>
    </message>
    <message id="清除全部">
        <source></source>
        <translation>Clear All</translation>
    </message>
    <message id="確定要清除所有歷史紀錄？">
        <source></source>
        <translation>Clear the whole history?</translation>
    </message>
    <message id="今天">
        <source></source>
        <translation>Today</translation>
    </message>
    <message id="昨天">
        <source></source>
        <translation>Yesterday</translation>
    </message>
    <message id="%1秒・%2字">
        <source></source>
        <translation>%1 s · %2 chars</translation>
    </message>
    <message id="重新辨識">
        <source></source>
        <translation>Transcribe again</translation>
    </message>
    <message id="全域快捷鍵與文字插入需要 X11 工作階段。請登出，在登入畫面選擇 Xorg 或 X11 工作階段後再開啟 Vantu。">
        <source></source>
        <translation>The global shortcut and text insertion need an X11 session. Log out, choose the Xorg or X11 session on the login screen, then open Vantu again.</translation>
    </message>
    <message id="可選 — 擷取螢幕文字需要 X11 工作階段；在登入畫面選擇 Xorg 或 X11 工作階段即可使用。">
        <source></source>
        <translation>Optional — reading text on the screen needs an X11 session; choose the Xorg or X11 session on the login screen to use it.</translation>
    </message>
    <message id="按下快捷鍵開始錄音">
        <source></source>
        <translation>Press the shortcut to start recording</translation>
    </message>
    <message id="按下快捷鍵開始錄音⋯">
        <source></source>
        <translation>Press the shortcut to start recording⋯</translation>
    </message>
    <message id="麥克風權限">
        <source></source>
        <translation>Microphone permission</translation>
    </message>
    <message id="已授權">
        <source></source>
        <translation>Granted</translation>
    </message>
    <message id="錄音需要麥克風權限">
        <source></source>
        <translation>Recording needs microphone permission</translation>
    </message>
    <message id="找不到可用的麥克風。請連接麥克風，或在系統的音效設定中啟用輸入裝置。">
        <source></source>
        <translation>No usable microphone was found. Connect a microphone, or turn on an input device in the system's sound settings.</translation>
    </message>
    <message id="按下">
        <source></source>
        <translation>Press</translation>
    </message>
    <message id="開始">
        <source></source>
        <translation>to start</translation>
    </message>
    <message id="再按一次">
        <source></source>
        <translation>Press again</translation>
    </message>
    <message id="結束">
        <source></source>
        <translation>to finish</translation>
    </message>
    <message id="開始錄音">
        <source></source>
        <translation>Start recording</translation>
    </message>
    <message id="停止錄音">
        <source></source>
        <translation>Stop recording</translation>
    </message>
    <message id="AI 正在潤飾⋯">
        <source></source>
        <translation>AI is polishing⋯</translation>
    </message>
    <message id="完成！文字已出現在右側">
        <source></source>
        <translation>Done! The text appeared on the right</translation>
    </message>
    <message id="這就是 Vantu 的核心體驗：&#xa;說話 → AI 潤飾 → 插入文字">
        <source></source>
        <translation>That is the heart of Vantu:
Speak → AI polishes → Text is inserted</translation>
    </message>
    <message id="再試一次">
        <source></source>
        <translation>Try again</translation>
    </message>
    <message id="需要麥克風權限">
        <source></source>
        <translation>Microphone permission needed</translation>
    </message>
    <message id="Vantu 需要麥克風來錄製你的語音，請在系統設定中授權">
        <source></source>
        <translation>Vantu needs the microphone to record your voice. Please allow it in System Settings.</translation>
    </message>
    <message id="開啟系統設定">
        <source></source>
        <translation>Open System Settings</translation>
    </message>
    <message id="試著說：「今天天氣真好，我想出去走走」">
        <source></source>
        <translation>Try saying: “The weather is lovely today, I'd like to go out for a walk”</translation>
    </message>
    <message id="開始使用">
        <source></source>
        <translation>Get Started</translation>
    </message>
    <message id="設定快捷鍵">
        <source></source>
        <translation>Set Up the Shortcut</translation>
    </message>
    <message id="在任何 App 按下快捷鍵即可開始 / 停止錄音">
        <source></source>
        <translation>Press the shortcut in any app to start / stop recording</translation>
    </message>
    <message id="輔助使用權限">
        <source></source>
        <translation>Accessibility Permission</translation>
    </message>
    <message id="快捷鍵需要此權限，請在系統設定中授權">
        <source></source>
        <translation>The shortcut needs this permission; please grant it in the system settings</translation>
    </message>
    <message id="預設使用 %1，點擊上方可自訂">
        <source></source>
        <translation>%1 by default; click above to change it</translation>
    </message>
    <message id="一切就緒！">
        <source></source>
        <translation>You're All Set!</translation>
    </message>
    <message id="在任何 App 按下 %1 開始錄音">
        <source></source>
        <translation>Press %1 in any app to start recording</translation>
    </message>
    <message id="再按一次結束，AI 自動潤飾並插入文字">
        <source></source>
        <translation>Press it again to finish; AI polishes and inserts the text</translation>
    </message>
    <message id="螢幕錄製權限">
        <source></source>
        <translation>Screen Recording Permission</translation>
    </message>
    <message id="可選 — 提升專有名詞辨識準確度">
        <source></source>
        <translation>Optional — recognises proper names more accurately</translation>
    </message>
    <message id="麥克風待命">
        <source></source>
        <translation>Microphone Standby</translation>
    </message>
    <message id="可選 — 保持麥克風連線以加速藍牙耳機的錄音反應，Menu Bar 會顯示此圖示（不會錄音或上傳）">
        <source></source>
        <translation>Optional — keeps the microphone connected so that Bluetooth headsets start recording faster; the tray shows this icon (nothing is recorded or uploaded)</translation>
    </message>
    <message id="開始 / 停止錄音">
        <source></source>
        <translation>Start / stop recording</translation>
    </message>
    <message id="取消錄音">
        <source></source>
        <translation>Cancel recording</translation>
    </message>
    <message id="Vantu 用戶">
        <source></source>
        <translation>Vantu User</translation>
    </message>
    <message id="已登入">
        <source></source>
        <translation>Signed in</translation>
    </message>
    <message id="權限">
        <source></source>
        <translation>Permissions</translation>
    </message>
    <message id="快捷鍵">
        <source></source>
        <translation>Shortcut</translation>
    </message>
    <message id="音訊">
        <source></source>
        <translation>Audio</translation>
    </message>
    <message id="語音輸入">
        <source></source>
        <translation>Voice Input</translation>
    </message>
    <message id="外觀">
        <source></source>
        <translation>Appearance</translation>
    </message>
    <message id="一般">
        <source></source>
        <translation>General</translation>
    </message>
    <message id="影響語音辨識與文字潤飾">
        <source></source>
        <translation>Affects speech recognition and text polishing</translation>
    </message>
    <message id="選擇語音輸入使用的麥克風">
        <source></source>
        <translation>Choose the microphone used for voice input</translation>
    </message>
    <message id="螢幕上下文">
        <source></source>
        <translation>Screen Context</translation>
    </message>
    <message id="錄音時擷取螢幕文字，幫助 AI 理解你在討論什麼">
        <source></source>
        <translation>Captures on-screen text while recording so the AI understands what you are talking about</translation>
    </message>
    <message id="保持麥克風連線以加速藍牙耳機的錄音反應，Menu Bar 會顯示橘色麥克風圖示（不會錄音或上傳）">
        <source></source>
        <translation>Keeps the microphone connected so Bluetooth headsets start recording faster; the tray shows an orange microphone icon (nothing is recorded or uploaded)</translation>
    </message>
    <message id="常駐顯示麥克風名稱">
        <source></source>
        <translation>Always Show Microphone Name</translation>
    </message>
    <message id="錄音時在膠囊上方常駐顯示目前麥克風">
        <source></source>
        <translation>Shows the current microphone above the capsule while recording</translation>
    </message>
    <message id="常駐顯示模式名稱">
        <source></source>
        <translation>Always Show Mode Name</translation>
    </message>
    <message id="錄音時在膠囊上方常駐顯示目前模式，可點擊切換">
        <source></source>
        <translation>Shows the current mode above the capsule while recording; click it to switch</translation>
    </message>
    <message id="互動音效">
        <source></source>
        <translation>Sound Effects</translation>
    </message>
    <message id="語音輸入開始和結束時播放提示音">
        <source></source>
        <translation>Plays a sound when voice input starts and ends</translation>
    </message>
    <message id="語音輸入時系統音量">
        <source></source>
        <translation>System Volume During Voice Input</translation>
    </message>
    <message id="語音輸入期間自動調整系統音量，避免干擾收音">
        <source></source>
        <translation>Adjusts the system volume during voice input so it does not disturb recording</translation>
    </message>
    <message id="不調整">
        <source></source>
        <translation>Unchanged</translation>
    </message>
    <message id="低音量">
        <source></source>
        <translation>Low</translation>
    </message>
    <message id="靜音">
        <source></source>
        <translation>Mute</translation>
    </message>
    <message id="保存錄音到歷史紀錄">
        <source></source>
        <translation>Save Recordings to History</translation>
    </message>
    <message id="可在歷史紀錄中播放錄音和重新辨識，每段約 2-3 MB">
        <source></source>
        <translation>Lets you play and re-transcribe recordings in the history; about 2–3 MB each</translation>
    </message>
    <message id="歷史紀錄保留">
        <source></source>
        <translation>Keep History</translation>
    </message>
    <message id="超過期限的紀錄與錄音檔將在啟動時自動刪除">
        <source></source>
        <translation>Older entries and their recordings are deleted at startup</translation>
    </message>
    <message id="30 天">
        <source></source>
        <translation>30 days</translation>
    </message>
    <message id="60 天">
        <source></source>
        <translation>60 days</translation>
    </message>
    <message id="90 天">
        <source></source>
        <translation>90 days</translation>
    </message>
    <message id="登入時啟動">
        <source></source>
        <translation>Launch at Login</translation>
    </message>
    <message id="開機後自動在背景啟動 Vantu">
        <source></source>
        <translation>Starts Vantu in the background when you log in</translation>
    </message>
    <message id="輔助使用（文字插入）">
        <source></source>
        <translation>Accessibility (text insertion)</translation>
    </message>
    <message id="螢幕錄製（螢幕上下文）">
        <source></source>
        <translation>Screen Recording (screen context)</translation>
    </message>
    <message id="無法連線到更新伺服器">
        <source></source>
        <translation>Cannot connect to the update server</translation>
    </message>
    <message id="更新資訊無效">
        <source></source>
        <translation>The update information is invalid</translation>
    </message>
    <message id="更新檔案驗證失敗">
        <source></source>
        <translation>The update file could not be verified</translation>
    </message>
    <message id="這個副本不是安裝版本，不會安裝更新">
        <source></source>
        <translation>This copy is not an installed version; updates will not be installed</translation>
    </message>
    <message id="這個版本沒有更新金鑰，不會安裝更新">
        <source></source>
        <translation>This build has no update key; updates will not be installed</translation>
    </message>
    <message id="無法安裝更新：%1">
        <source></source>
        <translation>Cannot install the update: %1</translation>
    </message>
    <message id="要以 %1 登入 Vantu 嗎？">
        <source></source>
        <translation>Sign in to Vantu as %1?</translation>
    </message>
    <message id="要完成 Vantu 的登入嗎？請只在您剛剛於瀏覽器中登入時才繼續。">
        <source></source>
        <translation>Finish signing in to Vantu? Only continue if you just signed in in your browser.</translation>
    </message>
    <message id="這份資料由較新版本的 Vantu 寫入，此版本無法開啟。資料維持原狀，請改用較新版本的 Vantu。">
        <source></source>
        <translation>This data was written by a newer version of Vantu, and this version cannot open it. It is left as it is; please use the newer version of Vantu.</translation>
    </message>
    <message id="歷史記錄資料庫已損毀，已移至「%1」保存。Vantu 將以新的資料庫啟動。">
        <source></source>
        <translation>The history store was damaged and has been set aside as “%1”. Vantu starts with a fresh store.</translation>
    </message>
    <message id="輔助技術">
        <source></source>
        <translation>Assistive technologies</translation>
    </message>
    <message id="URL 綁定的模式需要，開啟後請重新啟動瀏覽器">
        <source></source>
        <translation>Needed by modes bound to URLs; restart your browser after turning them on</translation>
    </message>
    <message id="輔助技術（URL 綁定）">
        <source></source>
        <translation>Assistive technologies (URL bindings)</translation>
    </message>
    <message id="可選 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器">
        <source></source>
        <translation>Optional — needed by modes bound to URLs; restart your browser after turning them on</translation>
    </message>
    <message id="輔助技術權限">
        <source></source>
        <translation>Assistive Technologies</translation>
    </message>
</context>
</TS>
