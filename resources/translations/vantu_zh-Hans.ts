<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_TW">
<context>
    <name></name>
    <message id="網路錯誤：%1">
        <source></source>
        <translation>网络错误：%1</translation>
    </message>
    <message id="尚未登入">
        <source></source>
        <translation>尚未登录</translation>
    </message>
    <message id="登入已過期，請重新登入">
        <source></source>
        <translation>登录已过期，请重新登录</translation>
    </message>
    <message id="伺服器回傳空結果">
        <source></source>
        <translation>服务器返回空结果</translation>
    </message>
    <message id="伺服器位址不安全（需要 https），未送出請求">
        <source></source>
        <translation>服务器地址不安全（需要 https），未发送请求</translation>
    </message>
    <message id="錯誤：%1">
        <source></source>
        <translation>错误：%1</translation>
    </message>
    <message id="就緒">
        <source></source>
        <translation>就绪</translation>
    </message>
    <message id="錄音中⋯">
        <source></source>
        <translation>录音中⋯</translation>
    </message>
    <message id="處理中⋯">
        <source></source>
        <translation>处理中⋯</translation>
    </message>
    <message id="麥克風權限未授予">
        <source></source>
        <translation>未授予麦克风权限</translation>
    </message>
    <message id="需要輔助使用權限">
        <source></source>
        <translation>需要辅助功能权限</translation>
    </message>
    <message id="快捷鍵與文字插入需要此權限">
        <source></source>
        <translation>快捷键与文字插入需要此权限</translation>
    </message>
    <message id="前往設定">
        <source></source>
        <translation>前往设置</translation>
    </message>
    <message id="請先登入">
        <source></source>
        <translation>请先登录</translation>
    </message>
    <message id="登入以使用語音輸入功能">
        <source></source>
        <translation>登录以使用语音输入功能</translation>
    </message>
    <message id="登入">
        <source></source>
        <translation>登录</translation>
    </message>
    <message id="需要重新啟動">
        <source></source>
        <translation>需要重新启动</translation>
    </message>
    <message id="新版本已準備好，重新啟動即可完成更新">
        <source></source>
        <translation>新版本已准备好，重新启动即可完成更新</translation>
    </message>
    <message id="重新啟動">
        <source></source>
        <translation>重新启动</translation>
    </message>
    <message id="需要更新">
        <source></source>
        <translation>需要更新</translation>
    </message>
    <message id="正在準備更新⋯">
        <source></source>
        <translation>正在准备更新⋯</translation>
    </message>
    <message id="更新">
        <source></source>
        <translation>更新</translation>
    </message>
    <message id="複製最後的轉錄">
        <source></source>
        <translation>复制最后的转录</translation>
    </message>
    <message id="複製">
        <source></source>
        <translation>复制</translation>
    </message>
    <message id="發生未預期的錯誤，請再試一次">
        <source></source>
        <translation>发生意外错误，请再试一次</translation>
    </message>
    <message id="找不到伺服器，請檢查網路連線">
        <source></source>
        <translation>找不到服务器，请检查网络连接</translation>
    </message>
    <message id="無法連線到伺服器，請檢查網路連線">
        <source></source>
        <translation>无法连接到服务器，请检查网络连接</translation>
    </message>
    <message id="連線逾時，請稍後再試">
        <source></source>
        <translation>连接超时，请稍后再试</translation>
    </message>
    <message id="無法建立安全連線">
        <source></source>
        <translation>无法建立安全连接</translation>
    </message>
    <message id="請求已中止">
        <source></source>
        <translation>请求已中止</translation>
    </message>
    <message id="伺服器回應無效">
        <source></source>
        <translation>服务器响应无效</translation>
    </message>
    <message id="與伺服器通訊時發生錯誤">
        <source></source>
        <translation>与服务器通信时发生错误</translation>
    </message>
    <message id="無法讀取伺服器的回應">
        <source></source>
        <translation>无法读取服务器的响应</translation>
    </message>
    <message id="伺服器暫時無法使用，請稍後再試">
        <source></source>
        <translation>服务器暂时无法使用，请稍后再试</translation>
    </message>
    <message id="伺服器發生錯誤">
        <source></source>
        <translation>服务器发生错误</translation>
    </message>
    <message id="請求過於頻繁，請稍後再試">
        <source></source>
        <translation>请求过于频繁，请稍后再试</translation>
    </message>
    <message id="伺服器拒絕了請求">
        <source></source>
        <translation>服务器拒绝了请求</translation>
    </message>
    <message id="Left">
        <source></source>
        <translation>左</translation>
    </message>
    <message id="Right">
        <source></source>
        <translation>右</translation>
    </message>
    <message id="最新優先">
        <source></source>
        <translation>最新优先</translation>
    </message>
    <message id="最舊優先">
        <source></source>
        <translation>最旧优先</translation>
    </message>
    <message id="名稱 A → Z">
        <source></source>
        <translation>名称 A → Z</translation>
    </message>
    <message id="名稱 Z → A">
        <source></source>
        <translation>名称 Z → A</translation>
    </message>
    <message id="人名">
        <source></source>
        <translation>人名</translation>
    </message>
    <message id="品牌 / 產品">
        <source></source>
        <translation>品牌 / 产品</translation>
    </message>
    <message id="客戶 / 廠商">
        <source></source>
        <translation>客户 / 厂商</translation>
    </message>
    <message id="技術 / 專業">
        <source></source>
        <translation>技术 / 专业</translation>
    </message>
    <message id="地點">
        <source></source>
        <translation>地点</translation>
    </message>
    <message id="專案">
        <source></source>
        <translation>项目</translation>
    </message>
    <message id="首頁">
        <source></source>
        <translation>首页</translation>
    </message>
    <message id="歷史紀錄">
        <source></source>
        <translation>历史记录</translation>
    </message>
    <message id="字典">
        <source></source>
        <translation>词典</translation>
    </message>
    <message id="模式">
        <source></source>
        <translation>模式</translation>
    </message>
    <message id="帳戶">
        <source></source>
        <translation>账户</translation>
    </message>
    <message id="設定">
        <source></source>
        <translation>设置</translation>
    </message>
    <message id="取消">
        <source></source>
        <translation>取消</translation>
    </message>
    <message id="完成並插入">
        <source></source>
        <translation>完成并插入</translation>
    </message>
    <message id="關閉">
        <source></source>
        <translation>关闭</translation>
    </message>
    <message id="處理中">
        <source></source>
        <translation>处理中</translation>
    </message>
    <message id="· 手動">
        <source></source>
        <translation>· 手动</translation>
    </message>
    <message id="藍牙耳機建議開啟「麥克風待命」以消除錄音延遲">
        <source></source>
        <translation>蓝牙耳机建议开启“麦克风待命”以消除录音延迟</translation>
    </message>
    <message id="已完成">
        <source></source>
        <translation>已完成</translation>
    </message>
    <message id="備忘錄">
        <source></source>
        <translation>备忘录</translation>
    </message>
    <message id="AI 語音輸入，比打字快 5 倍">
        <source></source>
        <translation>AI 语音输入，比打字快 5 倍</translation>
    </message>
    <message id="AI 即時語音辨識">
        <source></source>
        <translation>AI 实时语音识别</translation>
    </message>
    <message id="自動潤飾標點與語序">
        <source></source>
        <translation>自动润色标点与语序</translation>
    </message>
    <message id="每分鐘 200+ 字，比打字快 5 倍">
        <source></source>
        <translation>每分钟 200+ 字，比打字快 5 倍</translation>
    </message>
    <message id="登入以開始使用">
        <source></source>
        <translation>登录以开始使用</translation>
    </message>
    <message id="登入後即可體驗 AI 語音輸入">
        <source></source>
        <translation>登录后即可体验 AI 语音输入</translation>
    </message>
    <message id="使用 Google 繼續">
        <source></source>
        <translation>使用 Google 继续</translation>
    </message>
    <message id="我們僅使用 Google 驗證身份，不會存取你的 Google 資料">
        <source></source>
        <translation>我们仅使用 Google 验证身份，不会访问你的 Google 数据</translation>
    </message>
    <message id="使用其他帳號">
        <source></source>
        <translation>使用其他账号</translation>
    </message>
    <message id="播放">
        <source></source>
        <translation>播放</translation>
    </message>
    <message id="暫停">
        <source></source>
        <translation>暂停</translation>
    </message>
    <message id="紀錄保存在本機">
        <source></source>
        <translation>记录保存在本机</translation>
    </message>
    <message id="保留 30 天">
        <source></source>
        <translation>保留 30 天</translation>
    </message>
    <message id="保留 60 天">
        <source></source>
        <translation>保留 60 天</translation>
    </message>
    <message id="保留 90 天">
        <source></source>
        <translation>保留 90 天</translation>
    </message>
    <message id="更新已就緒">
        <source></source>
        <translation>更新已就绪</translation>
    </message>
    <message id="v%1 已準備好，重新啟動即可完成更新。">
        <source></source>
        <translation>v%1 已准备好，重新启动即可完成更新。</translation>
    </message>
    <message id="正式郵件">
        <source></source>
        <translation>正式邮件</translation>
    </message>
    <message id="商務信件格式">
        <source></source>
        <translation>商务信件格式</translation>
    </message>
    <message id="隨性聊天">
        <source></source>
        <translation>随性聊天</translation>
    </message>
    <message id="口語化輕鬆語氣">
        <source></source>
        <translation>口语化轻松语气</translation>
    </message>
    <message id="條列筆記">
        <source></source>
        <translation>条列笔记</translation>
    </message>
    <message id="條列式重點整理">
        <source></source>
        <translation>条列式重点整理</translation>
    </message>
    <message id="Code Review">
        <source></source>
        <translation>Code Review</translation>
    </message>
    <message id="技術術語保留原文">
        <source></source>
        <translation>技术术语保留原文</translation>
    </message>
    <message id="翻譯為英文">
        <source></source>
        <translation>翻译为英文</translation>
    </message>
    <message id="自然流暢英文翻譯">
        <source></source>
        <translation>自然流畅的英文翻译</translation>
    </message>
    <message id="麥克風">
        <source></source>
        <translation>麦克风</translation>
    </message>
    <message id="選擇能夠捕捉您聲音的麥克風。如果音量條沒有移動，請嘗試其他麥克風。">
        <source></source>
        <translation>选择能够捕捉您声音的麦克风。如果音量条没有移动，请尝试其他麦克风。</translation>
    </message>
    <message id="自動檢測">
        <source></source>
        <translation>自动检测</translation>
    </message>
    <message id="使用系統預設麥克風">
        <source></source>
        <translation>使用系统默认麦克风</translation>
    </message>
    <message id="裝置未連線">
        <source></source>
        <translation>设备未连接</translation>
    </message>
    <message id="內建麥克風">
        <source></source>
        <translation>内置麦克风</translation>
    </message>
    <message id="藍牙麥克風">
        <source></source>
        <translation>蓝牙麦克风</translation>
    </message>
    <message id="外部麥克風">
        <source></source>
        <translation>外部麦克风</translation>
    </message>
    <message id="辨識語言">
        <source></source>
        <translation>识别语言</translation>
    </message>
    <message id="搜尋語言…">
        <source></source>
        <translation>搜索语言…</translation>
    </message>
    <message id="%1 — %2">
        <source></source>
        <translation>%1 — %2</translation>
    </message>
    <message id="部分權限未授予">
        <source></source>
        <translation>部分权限未授予</translation>
    </message>
    <message id="錄音需要">
        <source></source>
        <translation>录音需要</translation>
    </message>
    <message id="輔助使用">
        <source></source>
        <translation>辅助功能</translation>
    </message>
    <message id="快捷鍵與文字插入需要">
        <source></source>
        <translation>快捷键与文字插入需要</translation>
    </message>
    <message id="螢幕錄製">
        <source></source>
        <translation>屏幕录制</translation>
    </message>
    <message id="螢幕上下文需要">
        <source></source>
        <translation>屏幕上下文需要</translation>
    </message>
    <message id="登入 / 註冊">
        <source></source>
        <translation>登录 / 注册</translation>
    </message>
    <message id="帳戶設定">
        <source></source>
        <translation>账户设置</translation>
    </message>
    <message id="登出">
        <source></source>
        <translation>退出登录</translation>
    </message>
    <message id="用戶">
        <source></source>
        <translation>用户</translation>
    </message>
    <message id="BETA">
        <source></source>
        <translation>BETA</translation>
    </message>
    <message id="回到自動配對">
        <source></source>
        <translation>回到自动匹配</translation>
    </message>
    <message id="錄製中⋯">
        <source></source>
        <translation>录制中⋯</translation>
    </message>
    <message id="錄製快捷鍵">
        <source></source>
        <translation>录制快捷键</translation>
    </message>
    <message id="按下開始和停止錄音">
        <source></source>
        <translation>按下开始和停止录音</translation>
    </message>
    <message id="此按鍵是媒體功能鍵，使用時會同時觸發系統功能（如調整音量、亮度）。建議改用 Fn + 數字鍵或其他組合。">
        <source></source>
        <translation>此按键是媒体功能键，使用时会同时触发系统功能（如调整音量、亮度）。建议改用 Fn + 数字键或其他组合。</translation>
    </message>
    <message id="此快捷鍵與系統預設 %1 衝突">
        <source></source>
        <translation>此快捷键与系统默认 %1 冲突</translation>
    </message>
    <message id="早安">
        <source></source>
        <translation>早上好</translation>
    </message>
    <message id="午安">
        <source></source>
        <translation>下午好</translation>
    </message>
    <message id="晚安">
        <source></source>
        <translation>晚上好</translation>
    </message>
    <message id="早安，%1">
        <source></source>
        <translation>早上好，%1</translation>
    </message>
    <message id="午安，%1">
        <source></source>
        <translation>下午好，%1</translation>
    </message>
    <message id="晚安，%1">
        <source></source>
        <translation>晚上好，%1</translation>
    </message>
    <message id="按住">
        <source></source>
        <translation>按住</translation>
    </message>
    <message id="開始和停止口述">
        <source></source>
        <translation>开始和停止口述</translation>
    </message>
    <message id="總口述時間">
        <source></source>
        <translation>总口述时间</translation>
    </message>
    <message id="口述字數">
        <source></source>
        <translation>口述字数</translation>
    </message>
    <message id="節省時間">
        <source></source>
        <translation>节省时间</translation>
    </message>
    <message id="平均口述速度">
        <source></source>
        <translation>平均口述速度</translation>
    </message>
    <message id="使用活動">
        <source></source>
        <translation>使用活动</translation>
    </message>
    <message id="min">
        <source></source>
        <translation>分钟</translation>
    </message>
    <message id="hr">
        <source></source>
        <translation>小时</translation>
    </message>
    <message id="字">
        <source></source>
        <translation>字</translation>
    </message>
    <message id="字/分">
        <source></source>
        <translation>字/分</translation>
    </message>
    <message id="無使用">
        <source></source>
        <translation>无使用</translation>
    </message>
    <message id="過去一年共 %1 字">
        <source></source>
        <translation>过去一年共 %1 字</translation>
    </message>
    <message id="搜尋 App…">
        <source></source>
        <translation>搜索 App…</translation>
    </message>
    <message id="錄音失敗">
        <source></source>
        <translation>录音失败</translation>
    </message>
    <message id="沒有偵測到語音">
        <source></source>
        <translation>没有检测到语音</translation>
    </message>
    <message id="語音辨識失敗">
        <source></source>
        <translation>语音识别失败</translation>
    </message>
    <message id="打開 %1">
        <source></source>
        <translation>打开 %1</translation>
    </message>
    <message id="結束 %1">
        <source></source>
        <translation>退出 %1</translation>
    </message>
    <message id="更新中…">
        <source></source>
        <translation>更新中…</translation>
    </message>
    <message id="重新啟動以完成更新">
        <source></source>
        <translation>重新启动以完成更新</translation>
    </message>
    <message id="正在檢查更新…">
        <source></source>
        <translation>正在检查更新…</translation>
    </message>
    <message id="檢查更新…">
        <source></source>
        <translation>检查更新…</translation>
    </message>
    <message id="開始設定">
        <source></source>
        <translation>开始设置</translation>
    </message>
    <message id="開始使用 Vantu">
        <source></source>
        <translation>开始使用 Vantu</translation>
    </message>
    <message id="繼續">
        <source></source>
        <translation>继续</translation>
    </message>
    <message id="跳過">
        <source></source>
        <translation>跳过</translation>
    </message>
    <message id="授予權限">
        <source></source>
        <translation>授予权限</translation>
    </message>
    <message id="有新版本可用">
        <source></source>
        <translation>有新版本可用</translation>
    </message>
    <message id="目前版本 %1 已不再支援，請更新至 %2 以繼續使用 Vantu。">
        <source></source>
        <translation>当前版本 %1 已不再支持，请更新至 %2 以继续使用 Vantu。</translation>
    </message>
    <message id="正在下載更新">
        <source></source>
        <translation>正在下载更新</translation>
    </message>
    <message id="正在準備更新…">
        <source></source>
        <translation>正在准备更新…</translation>
    </message>
    <message id="v%1 已準備好安裝，重新啟動即可完成。">
        <source></source>
        <translation>v%1 已准备好安装，重新启动即可完成。</translation>
    </message>
    <message id="已是最新版本">
        <source></source>
        <translation>已是最新版本</translation>
    </message>
    <message id="%1 %2 是目前最新的版本。">
        <source></source>
        <translation>%1 %2 是目前最新的版本。</translation>
    </message>
    <message id="知道了">
        <source></source>
        <translation>知道了</translation>
    </message>
    <message id="無法檢查更新">
        <source></source>
        <translation>无法检查更新</translation>
    </message>
    <message id="重試">
        <source></source>
        <translation>重试</translation>
    </message>
    <message id="系統">
        <source></source>
        <translation>系统</translation>
    </message>
    <message id="淺色">
        <source></source>
        <translation>浅色</translation>
    </message>
    <message id="深色">
        <source></source>
        <translation>深色</translation>
    </message>
    <message id="自訂詞彙">
        <source></source>
        <translation>自定义词汇</translation>
    </message>
    <message id="加入專有名詞並分類，提升語音辨識準確度">
        <source></source>
        <translation>加入专有名词并分类，提升语音识别准确度</translation>
    </message>
    <message id="搜尋詞彙…">
        <source></source>
        <translation>搜索词汇…</translation>
    </message>
    <message id="新增單字">
        <source></source>
        <translation>添加单词</translation>
    </message>
    <message id="輸入詞彙">
        <source></source>
        <translation>输入词汇</translation>
    </message>
    <message id="新增">
        <source></source>
        <translation>添加</translation>
    </message>
    <message id="編輯名稱">
        <source></source>
        <translation>编辑名称</translation>
    </message>
    <message id="刪除分類">
        <source></source>
        <translation>删除分类</translation>
    </message>
    <message id="分類">
        <source></source>
        <translation>分类</translation>
    </message>
    <message id="未分類">
        <source></source>
        <translation>未分类</translation>
    </message>
    <message id="編輯">
        <source></source>
        <translation>编辑</translation>
    </message>
    <message id="停用">
        <source></source>
        <translation>停用</translation>
    </message>
    <message id="啟用">
        <source></source>
        <translation>启用</translation>
    </message>
    <message id="設為預設">
        <source></source>
        <translation>设为默认</translation>
    </message>
    <message id="取消預設">
        <source></source>
        <translation>取消默认</translation>
    </message>
    <message id="刪除">
        <source></source>
        <translation>删除</translation>
    </message>
    <message id="確定要刪除「%1」？">
        <source></source>
        <translation>确定要删除“%1”吗？</translation>
    </message>
    <message id="+%1">
        <source></source>
        <translation>+%1</translation>
    </message>
    <message id="搜尋模式…">
        <source></source>
        <translation>搜索模式…</translation>
    </message>
    <message id="為不同場景設定專屬的語氣、格式與用語">
        <source></source>
        <translation>为不同场景设置专属的语气、格式与用语</translation>
    </message>
    <message id="從模板快速開始">
        <source></source>
        <translation>从模板快速开始</translation>
    </message>
    <message id="從模板建立">
        <source></source>
        <translation>从模板创建</translation>
    </message>
    <message id="自訂模式">
        <source></source>
        <translation>自定义模式</translation>
    </message>
    <message id="依場景自訂你的語音輸入風格">
        <source></source>
        <translation>按场景自定义你的语音输入风格</translation>
    </message>
    <message id="為不同 App 或情境設定專屬的語氣、格式與用語">
        <source></source>
        <translation>为不同 App 或情境设置专属的语气、格式与用语</translation>
    </message>
    <message id="全部">
        <source></source>
        <translation>全部</translation>
    </message>
    <message id="新增分類">
        <source></source>
        <translation>新增分类</translation>
    </message>
    <message id="讓語音辨識認得你的專屬詞彙">
        <source></source>
        <translation>让语音识别认得你的专属词汇</translation>
    </message>
    <message id="加入品牌名、人名、專業術語等，提升辨識準確度">
        <source></source>
        <translation>加入品牌名、人名、专业术语等，提升识别准确度</translation>
    </message>
    <message id="分類讓詞彙更好管理">
        <source></source>
        <translation>分类让词汇更好管理</translation>
    </message>
    <message id="拖曳詞彙到此分類，或新增時選擇分類">
        <source></source>
        <translation>拖拽词汇到此分类，或新增时选择分类</translation>
    </message>
    <message id="嘗試其他關鍵字">
        <source></source>
        <translation>尝试其他关键字</translation>
    </message>
    <message id="搜尋「%1」">
        <source></source>
        <translation>搜索“%1”</translation>
    </message>
    <message id="找不到「%1」">
        <source></source>
        <translation>找不到“%1”</translation>
    </message>
    <message id="在指定 App 開啟指定網址時啟用（兩者皆須符合）">
        <source></source>
        <translation>在指定 App 打开指定网址时启用（两者都须符合）</translation>
    </message>
    <message id="在指定 App 中啟用（不限網址）">
        <source></source>
        <translation>在指定 App 中启用（不限网址）</translation>
    </message>
    <message id="在任何瀏覽器開啟指定網址時啟用">
        <source></source>
        <translation>在任何浏览器打开指定网址时启用</translation>
    </message>
    <message id="模式名稱">
        <source></source>
        <translation>模式名称</translation>
    </message>
    <message id="口說語言">
        <source></source>
        <translation>口语语言</translation>
    </message>
    <message id="輸出語言">
        <source></source>
        <translation>输出语言</translation>
    </message>
    <message id="自訂指令">
        <source></source>
        <translation>自定义指令</translation>
    </message>
    <message id="App 綁定">
        <source></source>
        <translation>App 绑定</translation>
    </message>
    <message id="URL 綁定">
        <source></source>
        <translation>URL 绑定</translation>
    </message>
    <message id="新模式">
        <source></source>
        <translation>新模式</translation>
    </message>
    <message id="輸入名稱…">
        <source></source>
        <translation>输入名称…</translation>
    </message>
    <message id="跟隨全域">
        <source></source>
        <translation>跟随全局</translation>
    </message>
    <message id="翻譯">
        <source></source>
        <translation>翻译</translation>
    </message>
    <message id="例如 %1">
        <source></source>
        <translation>例如 %1</translation>
    </message>
    <message id="設為預設模式">
        <source></source>
        <translation>设为默认模式</translation>
    </message>
    <message id="語言">
        <source></source>
        <translation>语言</translation>
    </message>
    <message id="模板預覽">
        <source></source>
        <translation>模板预览</translation>
    </message>
    <message id="套用後可新增 App 綁定">
        <source></source>
        <translation>套用后可添加 App 绑定</translation>
    </message>
    <message id="套用後可新增 URL 綁定">
        <source></source>
        <translation>套用后可添加 URL 绑定</translation>
    </message>
    <message id="套用後可自由編輯所有設定">
        <source></source>
        <translation>套用后可自由编辑所有设置</translation>
    </message>
    <message id="套用模板">
        <source></source>
        <translation>套用模板</translation>
    </message>
    <message id="尚無紀錄">
        <source></source>
        <translation>暂无记录</translation>
    </message>
    <message id="口述紀錄會顯示在這裡">
        <source></source>
        <translation>口述记录会显示在这里</translation>
    </message>
    <message id="搜尋紀錄…">
        <source></source>
        <translation>搜索记录…</translation>
    </message>
    <message id="清除全部">
        <source></source>
        <translation>清除全部</translation>
    </message>
    <message id="確定要清除所有歷史紀錄？">
        <source></source>
        <translation>确定要清除所有历史记录？</translation>
    </message>
    <message id="今天">
        <source></source>
        <translation>今天</translation>
    </message>
    <message id="昨天">
        <source></source>
        <translation>昨天</translation>
    </message>
    <message id="%1秒・%2字">
        <source></source>
        <translation>%1秒・%2字</translation>
    </message>
    <message id="重新辨識">
        <source></source>
        <translation>重新识别</translation>
    </message>
    <message id="全域快捷鍵與文字插入需要 X11 工作階段。請登出，在登入畫面選擇 Xorg 或 X11 工作階段後再開啟 Vantu。">
        <source></source>
        <translation>全局快捷键与文字插入需要 X11 会话。请注销，在登录界面选择 Xorg 或 X11 会话后再打开 Vantu。</translation>
    </message>
    <message id="可選 — 擷取螢幕文字需要 X11 工作階段；在登入畫面選擇 Xorg 或 X11 工作階段即可使用。">
        <source></source>
        <translation>可选 — 截取屏幕文字需要 X11 会话；在登录界面选择 Xorg 或 X11 会话即可使用。</translation>
    </message>
    <message id="按下快捷鍵開始錄音">
        <source></source>
        <translation>按下快捷键开始录音</translation>
    </message>
    <message id="按下快捷鍵開始錄音⋯">
        <source></source>
        <translation>按下快捷键开始录音⋯</translation>
    </message>
    <message id="麥克風權限">
        <source></source>
        <translation>麦克风权限</translation>
    </message>
    <message id="已授權">
        <source></source>
        <translation>已授权</translation>
    </message>
    <message id="錄音需要麥克風權限">
        <source></source>
        <translation>录音需要麦克风权限</translation>
    </message>
    <message id="找不到可用的麥克風。請連接麥克風，或在系統的音效設定中啟用輸入裝置。">
        <source></source>
        <translation>找不到可用的麦克风。请连接麦克风，或在系统的声音设置中启用输入设备。</translation>
    </message>
    <message id="按下">
        <source></source>
        <translation>按下</translation>
    </message>
    <message id="開始">
        <source></source>
        <translation>开始</translation>
    </message>
    <message id="再按一次">
        <source></source>
        <translation>再按一次</translation>
    </message>
    <message id="結束">
        <source></source>
        <translation>结束</translation>
    </message>
    <message id="開始錄音">
        <source></source>
        <translation>开始录音</translation>
    </message>
    <message id="停止錄音">
        <source></source>
        <translation>停止录音</translation>
    </message>
    <message id="AI 正在潤飾⋯">
        <source></source>
        <translation>AI 正在润色⋯</translation>
    </message>
    <message id="完成！文字已出現在右側">
        <source></source>
        <translation>完成！文字已出现在右侧</translation>
    </message>
    <message id="這就是 Vantu 的核心體驗：&#xa;說話 → AI 潤飾 → 插入文字">
        <source></source>
        <translation>这就是 Vantu 的核心体验：
说话 → AI 润色 → 插入文字</translation>
    </message>
    <message id="再試一次">
        <source></source>
        <translation>再试一次</translation>
    </message>
    <message id="需要麥克風權限">
        <source></source>
        <translation>需要麦克风权限</translation>
    </message>
    <message id="Vantu 需要麥克風來錄製你的語音，請在系統設定中授權">
        <source></source>
        <translation>Vantu 需要麦克风来录制你的语音，请在系统设置中授权</translation>
    </message>
    <message id="開啟系統設定">
        <source></source>
        <translation>打开系统设置</translation>
    </message>
    <message id="試著說：「今天天氣真好，我想出去走走」">
        <source></source>
        <translation>试着说：“今天天气真好，我想出去走走”</translation>
    </message>
    <message id="開始使用">
        <source></source>
        <translation>开始使用</translation>
    </message>
    <message id="設定快捷鍵">
        <source></source>
        <translation>设置快捷键</translation>
    </message>
    <message id="在任何 App 按下快捷鍵即可開始 / 停止錄音">
        <source></source>
        <translation>在任何 App 按下快捷键即可开始 / 停止录音</translation>
    </message>
    <message id="輔助使用權限">
        <source></source>
        <translation>辅助功能权限</translation>
    </message>
    <message id="快捷鍵需要此權限，請在系統設定中授權">
        <source></source>
        <translation>快捷键需要此权限，请在系统设置中授权</translation>
    </message>
    <message id="預設使用 %1，點擊上方可自訂">
        <source></source>
        <translation>默认使用 %1，点击上方可自定义</translation>
    </message>
    <message id="一切就緒！">
        <source></source>
        <translation>一切就绪！</translation>
    </message>
    <message id="在任何 App 按下 %1 開始錄音">
        <source></source>
        <translation>在任何 App 按下 %1 开始录音</translation>
    </message>
    <message id="再按一次結束，AI 自動潤飾並插入文字">
        <source></source>
        <translation>再按一次结束，AI 自动润饰并插入文字</translation>
    </message>
    <message id="螢幕錄製權限">
        <source></source>
        <translation>屏幕录制权限</translation>
    </message>
    <message id="可選 — 提升專有名詞辨識準確度">
        <source></source>
        <translation>可选 — 提升专有名词识别准确度</translation>
    </message>
    <message id="麥克風待命">
        <source></source>
        <translation>麦克风待命</translation>
    </message>
    <message id="可選 — 保持麥克風連線以加速藍牙耳機的錄音反應，Menu Bar 會顯示此圖示（不會錄音或上傳）">
        <source></source>
        <translation>可选 — 保持麦克风连接以加快蓝牙耳机的录音反应，系统托盘会显示此图标（不会录音或上传）</translation>
    </message>
    <message id="開始 / 停止錄音">
        <source></source>
        <translation>开始 / 停止录音</translation>
    </message>
    <message id="取消錄音">
        <source></source>
        <translation>取消录音</translation>
    </message>
    <message id="Vantu 用戶">
        <source></source>
        <translation>Vantu 用户</translation>
    </message>
    <message id="已登入">
        <source></source>
        <translation>已登录</translation>
    </message>
    <message id="權限">
        <source></source>
        <translation>权限</translation>
    </message>
    <message id="快捷鍵">
        <source></source>
        <translation>快捷键</translation>
    </message>
    <message id="音訊">
        <source></source>
        <translation>音频</translation>
    </message>
    <message id="語音輸入">
        <source></source>
        <translation>语音输入</translation>
    </message>
    <message id="外觀">
        <source></source>
        <translation>外观</translation>
    </message>
    <message id="一般">
        <source></source>
        <translation>通用</translation>
    </message>
    <message id="影響語音辨識與文字潤飾">
        <source></source>
        <translation>影响语音识别与文字润色</translation>
    </message>
    <message id="選擇語音輸入使用的麥克風">
        <source></source>
        <translation>选择语音输入使用的麦克风</translation>
    </message>
    <message id="螢幕上下文">
        <source></source>
        <translation>屏幕上下文</translation>
    </message>
    <message id="錄音時擷取螢幕文字，幫助 AI 理解你在討論什麼">
        <source></source>
        <translation>录音时截取屏幕文字，帮助 AI 理解你在讨论什么</translation>
    </message>
    <message id="保持麥克風連線以加速藍牙耳機的錄音反應，Menu Bar 會顯示橘色麥克風圖示（不會錄音或上傳）">
        <source></source>
        <translation>保持麦克风连接以加快蓝牙耳机的录音响应，菜单栏会显示橙色麦克风图标（不会录音或上传）</translation>
    </message>
    <message id="常駐顯示麥克風名稱">
        <source></source>
        <translation>常驻显示麦克风名称</translation>
    </message>
    <message id="錄音時在膠囊上方常駐顯示目前麥克風">
        <source></source>
        <translation>录音时在胶囊上方常驻显示当前麦克风</translation>
    </message>
    <message id="常駐顯示模式名稱">
        <source></source>
        <translation>常驻显示模式名称</translation>
    </message>
    <message id="錄音時在膠囊上方常駐顯示目前模式，可點擊切換">
        <source></source>
        <translation>录音时在胶囊上方常驻显示当前模式，可点击切换</translation>
    </message>
    <message id="互動音效">
        <source></source>
        <translation>交互音效</translation>
    </message>
    <message id="語音輸入開始和結束時播放提示音">
        <source></source>
        <translation>语音输入开始和结束时播放提示音</translation>
    </message>
    <message id="語音輸入時系統音量">
        <source></source>
        <translation>语音输入时系统音量</translation>
    </message>
    <message id="語音輸入期間自動調整系統音量，避免干擾收音">
        <source></source>
        <translation>语音输入期间自动调整系统音量，避免干扰收音</translation>
    </message>
    <message id="不調整">
        <source></source>
        <translation>不调整</translation>
    </message>
    <message id="低音量">
        <source></source>
        <translation>低音量</translation>
    </message>
    <message id="靜音">
        <source></source>
        <translation>静音</translation>
    </message>
    <message id="保存錄音到歷史紀錄">
        <source></source>
        <translation>保存录音到历史记录</translation>
    </message>
    <message id="可在歷史紀錄中播放錄音和重新辨識，每段約 2-3 MB">
        <source></source>
        <translation>可在历史记录中播放录音和重新识别，每段约 2-3 MB</translation>
    </message>
    <message id="歷史紀錄保留">
        <source></source>
        <translation>历史记录保留</translation>
    </message>
    <message id="超過期限的紀錄與錄音檔將在啟動時自動刪除">
        <source></source>
        <translation>超过期限的记录与录音文件将在启动时自动删除</translation>
    </message>
    <message id="30 天">
        <source></source>
        <translation>30 天</translation>
    </message>
    <message id="60 天">
        <source></source>
        <translation>60 天</translation>
    </message>
    <message id="90 天">
        <source></source>
        <translation>90 天</translation>
    </message>
    <message id="登入時啟動">
        <source></source>
        <translation>登录时启动</translation>
    </message>
    <message id="開機後自動在背景啟動 Vantu">
        <source></source>
        <translation>开机后自动在后台启动 Vantu</translation>
    </message>
    <message id="輔助使用（文字插入）">
        <source></source>
        <translation>辅助功能（文字插入）</translation>
    </message>
    <message id="螢幕錄製（螢幕上下文）">
        <source></source>
        <translation>屏幕录制（屏幕上下文）</translation>
    </message>
    <message id="無法連線到更新伺服器">
        <source></source>
        <translation>无法连接到更新服务器</translation>
    </message>
    <message id="更新資訊無效">
        <source></source>
        <translation>更新信息无效</translation>
    </message>
    <message id="更新檔案驗證失敗">
        <source></source>
        <translation>更新文件验证失败</translation>
    </message>
    <message id="這個副本不是安裝版本，不會安裝更新">
        <source></source>
        <translation>这个副本不是安装版本，不会安装更新</translation>
    </message>
    <message id="這個版本沒有更新金鑰，不會安裝更新">
        <source></source>
        <translation>这个版本没有更新密钥，不会安装更新</translation>
    </message>
    <message id="無法安裝更新：%1">
        <source></source>
        <translation>无法安装更新：%1</translation>
    </message>
    <message id="要以 %1 登入 Vantu 嗎？">
        <source></source>
        <translation>要以 %1 登录 Vantu 吗？</translation>
    </message>
    <message id="要完成 Vantu 的登入嗎？請只在您剛剛於瀏覽器中登入時才繼續。">
        <source></source>
        <translation>要完成 Vantu 的登录吗？请只在您刚刚于浏览器中登录时才继续。</translation>
    </message>
    <message id="這份資料由較新版本的 Vantu 寫入，此版本無法開啟。資料維持原狀，請改用較新版本的 Vantu。">
        <source></source>
        <translation>这份资料由较新版本的 Vantu 写入，此版本无法打开。资料保持原状，请改用较新版本的 Vantu。</translation>
    </message>
    <message id="歷史記錄資料庫已損毀，已移至「%1」保存。Vantu 將以新的資料庫啟動。">
        <source></source>
        <translation>历史记录数据库已损坏，已移至“%1”保存。Vantu 将以新的数据库启动。</translation>
    </message>
    <message id="輔助技術">
        <source></source>
        <translation>辅助技术</translation>
    </message>
    <message id="URL 綁定的模式需要，開啟後請重新啟動瀏覽器">
        <source></source>
        <translation>URL 绑定的模式需要，开启后请重新启动浏览器</translation>
    </message>
    <message id="輔助技術（URL 綁定）">
        <source></source>
        <translation>辅助技术（URL 绑定）</translation>
    </message>
    <message id="可選 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器">
        <source></source>
        <translation>可选 — URL 绑定的模式需要，开启后请重新启动浏览器</translation>
    </message>
    <message id="輔助技術權限">
        <source></source>
        <translation>辅助技术权限</translation>
    </message>
</context>
</TS>
