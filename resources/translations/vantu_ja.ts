<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_TW">
<context>
    <name></name>
    <message id="網路錯誤：%1">
        <source></source>
        <translation>ネットワークエラー：%1</translation>
    </message>
    <message id="尚未登入">
        <source></source>
        <translation>ログインしていません</translation>
    </message>
    <message id="登入已過期，請重新登入">
        <source></source>
        <translation>ログインの有効期限が切れました。もう一度ログインしてください</translation>
    </message>
    <message id="伺服器回傳空結果">
        <source></source>
        <translation>サーバーから空の結果が返されました</translation>
    </message>
    <message id="伺服器位址不安全（需要 https），未送出請求">
        <source></source>
        <translation>サーバーのアドレスが安全ではありません（https が必要です）。リクエストは送信されませんでした</translation>
    </message>
    <message id="錯誤：%1">
        <source></source>
        <translation>エラー：%1</translation>
    </message>
    <message id="就緒">
        <source></source>
        <translation>準備完了</translation>
    </message>
    <message id="錄音中⋯">
        <source></source>
        <translation>録音中⋯</translation>
    </message>
    <message id="處理中⋯">
        <source></source>
        <translation>処理中⋯</translation>
    </message>
    <message id="麥克風權限未授予">
        <source></source>
        <translation>マイクへのアクセスが許可されていません</translation>
    </message>
    <message id="需要輔助使用權限">
        <source></source>
        <translation>アクセシビリティの許可が必要です</translation>
    </message>
    <message id="快捷鍵與文字插入需要此權限">
        <source></source>
        <translation>ショートカットとテキスト挿入にはこの許可が必要です</translation>
    </message>
    <message id="前往設定">
        <source></source>
        <translation>設定を開く</translation>
    </message>
    <message id="請先登入">
        <source></source>
        <translation>まずサインインしてください</translation>
    </message>
    <message id="登入以使用語音輸入功能">
        <source></source>
        <translation>音声入力を使うにはサインインしてください</translation>
    </message>
    <message id="登入">
        <source></source>
        <translation>サインイン</translation>
    </message>
    <message id="需要重新啟動">
        <source></source>
        <translation>再起動が必要です</translation>
    </message>
    <message id="新版本已準備好，重新啟動即可完成更新">
        <source></source>
        <translation>新しいバージョンの準備ができました。再起動すると更新が完了します</translation>
    </message>
    <message id="重新啟動">
        <source></source>
        <translation>再起動</translation>
    </message>
    <message id="需要更新">
        <source></source>
        <translation>アップデートが必要です</translation>
    </message>
    <message id="正在準備更新⋯">
        <source></source>
        <translation>アップデートを準備中⋯</translation>
    </message>
    <message id="更新">
        <source></source>
        <translation>アップデート</translation>
    </message>
    <message id="複製最後的轉錄">
        <source></source>
        <translation>最後の文字起こしをコピー</translation>
    </message>
    <message id="複製">
        <source></source>
        <translation>コピー</translation>
    </message>
    <message id="發生未預期的錯誤，請再試一次">
        <source></source>
        <translation>予期しないエラーが発生しました。もう一度お試しください。</translation>
    </message>
    <message id="找不到伺服器，請檢查網路連線">
        <source></source>
        <translation>サーバーが見つかりません。ネットワーク接続を確認してください。</translation>
    </message>
    <message id="無法連線到伺服器，請檢查網路連線">
        <source></source>
        <translation>サーバーに接続できません。ネットワーク接続を確認してください。</translation>
    </message>
    <message id="連線逾時，請稍後再試">
        <source></source>
        <translation>接続がタイムアウトしました。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message id="無法建立安全連線">
        <source></source>
        <translation>安全な接続を確立できません。</translation>
    </message>
    <message id="請求已中止">
        <source></source>
        <translation>リクエストが中止されました。</translation>
    </message>
    <message id="伺服器回應無效">
        <source></source>
        <translation>サーバーの応答が無効です。</translation>
    </message>
    <message id="與伺服器通訊時發生錯誤">
        <source></source>
        <translation>サーバーとの通信中にエラーが発生しました。</translation>
    </message>
    <message id="無法讀取伺服器的回應">
        <source></source>
        <translation>サーバーの応答を読み取れません。</translation>
    </message>
    <message id="伺服器暫時無法使用，請稍後再試">
        <source></source>
        <translation>サーバーは一時的に利用できません。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message id="伺服器發生錯誤">
        <source></source>
        <translation>サーバーでエラーが発生しました。</translation>
    </message>
    <message id="請求過於頻繁，請稍後再試">
        <source></source>
        <translation>リクエストが多すぎます。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message id="伺服器拒絕了請求">
        <source></source>
        <translation>サーバーがリクエストを拒否しました。</translation>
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
        <translation>新しい順</translation>
    </message>
    <message id="最舊優先">
        <source></source>
        <translation>古い順</translation>
    </message>
    <message id="名稱 A → Z">
        <source></source>
        <translation>名前 A → Z</translation>
    </message>
    <message id="名稱 Z → A">
        <source></source>
        <translation>名前 Z → A</translation>
    </message>
    <message id="人名">
        <source></source>
        <translation>人名</translation>
    </message>
    <message id="品牌 / 產品">
        <source></source>
        <translation>ブランド / 製品</translation>
    </message>
    <message id="客戶 / 廠商">
        <source></source>
        <translation>顧客 / 取引先</translation>
    </message>
    <message id="技術 / 專業">
        <source></source>
        <translation>技術 / 専門</translation>
    </message>
    <message id="地點">
        <source></source>
        <translation>場所</translation>
    </message>
    <message id="專案">
        <source></source>
        <translation>プロジェクト</translation>
    </message>
    <message id="首頁">
        <source></source>
        <translation>ホーム</translation>
    </message>
    <message id="歷史紀錄">
        <source></source>
        <translation>履歴</translation>
    </message>
    <message id="字典">
        <source></source>
        <translation>辞書</translation>
    </message>
    <message id="模式">
        <source></source>
        <translation>モード</translation>
    </message>
    <message id="帳戶">
        <source></source>
        <translation>アカウント</translation>
    </message>
    <message id="設定">
        <source></source>
        <translation>設定</translation>
    </message>
    <message id="取消">
        <source></source>
        <translation>キャンセル</translation>
    </message>
    <message id="完成並插入">
        <source></source>
        <translation>完了して挿入</translation>
    </message>
    <message id="關閉">
        <source></source>
        <translation>閉じる</translation>
    </message>
    <message id="處理中">
        <source></source>
        <translation>処理中</translation>
    </message>
    <message id="· 手動">
        <source></source>
        <translation>· 手動</translation>
    </message>
    <message id="藍牙耳機建議開啟「麥克風待命」以消除錄音延遲">
        <source></source>
        <translation>Bluetooth ヘッドセットでは「マイク待機」をオンにすると録音の遅延がなくなります</translation>
    </message>
    <message id="已完成">
        <source></source>
        <translation>完了</translation>
    </message>
    <message id="備忘錄">
        <source></source>
        <translation>メモ</translation>
    </message>
    <message id="AI 語音輸入，比打字快 5 倍">
        <source></source>
        <translation>AI 音声入力、タイピングの 5 倍速</translation>
    </message>
    <message id="AI 即時語音辨識">
        <source></source>
        <translation>AI リアルタイム音声認識</translation>
    </message>
    <message id="自動潤飾標點與語序">
        <source></source>
        <translation>句読点と語順を自動で整える</translation>
    </message>
    <message id="每分鐘 200+ 字，比打字快 5 倍">
        <source></source>
        <translation>毎分 200 字以上、タイピングの 5 倍速</translation>
    </message>
    <message id="登入以開始使用">
        <source></source>
        <translation>ログインして始めましょう</translation>
    </message>
    <message id="登入後即可體驗 AI 語音輸入">
        <source></source>
        <translation>ログインすると AI 音声入力を体験できます</translation>
    </message>
    <message id="使用 Google 繼續">
        <source></source>
        <translation>Google で続行</translation>
    </message>
    <message id="我們僅使用 Google 驗證身份，不會存取你的 Google 資料">
        <source></source>
        <translation>Google は本人確認にのみ使用し、Google のデータにはアクセスしません</translation>
    </message>
    <message id="使用其他帳號">
        <source></source>
        <translation>別のアカウントを使用</translation>
    </message>
    <message id="播放">
        <source></source>
        <translation>再生</translation>
    </message>
    <message id="暫停">
        <source></source>
        <translation>一時停止</translation>
    </message>
    <message id="紀錄保存在本機">
        <source></source>
        <translation>記録はこのコンピュータに保存されます</translation>
    </message>
    <message id="保留 30 天">
        <source></source>
        <translation>30 日間保持</translation>
    </message>
    <message id="保留 60 天">
        <source></source>
        <translation>60 日間保持</translation>
    </message>
    <message id="保留 90 天">
        <source></source>
        <translation>90 日間保持</translation>
    </message>
    <message id="更新已就緒">
        <source></source>
        <translation>アップデートの準備ができました</translation>
    </message>
    <message id="v%1 已準備好，重新啟動即可完成更新。">
        <source></source>
        <translation>v%1 の準備ができました。再起動するとアップデートが完了します。</translation>
    </message>
    <message id="正式郵件">
        <source></source>
        <translation>フォーマルメール</translation>
    </message>
    <message id="商務信件格式">
        <source></source>
        <translation>ビジネスレター形式</translation>
    </message>
    <message id="隨性聊天">
        <source></source>
        <translation>カジュアルチャット</translation>
    </message>
    <message id="口語化輕鬆語氣">
        <source></source>
        <translation>話し言葉のくだけた口調</translation>
    </message>
    <message id="條列筆記">
        <source></source>
        <translation>箇条書きメモ</translation>
    </message>
    <message id="條列式重點整理">
        <source></source>
        <translation>要点を箇条書きで整理</translation>
    </message>
    <message id="Code Review">
        <source></source>
        <translation>コードレビュー</translation>
    </message>
    <message id="技術術語保留原文">
        <source></source>
        <translation>技術用語は原文のまま</translation>
    </message>
    <message id="翻譯為英文">
        <source></source>
        <translation>英語に翻訳</translation>
    </message>
    <message id="自然流暢英文翻譯">
        <source></source>
        <translation>自然で流暢な英訳</translation>
    </message>
    <message id="麥克風">
        <source></source>
        <translation>マイク</translation>
    </message>
    <message id="選擇能夠捕捉您聲音的麥克風。如果音量條沒有移動，請嘗試其他麥克風。">
        <source></source>
        <translation>あなたの声を拾えるマイクを選択してください。レベルバーが動かない場合は、別のマイクをお試しください。</translation>
    </message>
    <message id="自動檢測">
        <source></source>
        <translation>自動検出</translation>
    </message>
    <message id="使用系統預設麥克風">
        <source></source>
        <translation>システムのデフォルトのマイクを使用</translation>
    </message>
    <message id="裝置未連線">
        <source></source>
        <translation>デバイスが接続されていません</translation>
    </message>
    <message id="內建麥克風">
        <source></source>
        <translation>内蔵マイク</translation>
    </message>
    <message id="藍牙麥克風">
        <source></source>
        <translation>Bluetooth マイク</translation>
    </message>
    <message id="外部麥克風">
        <source></source>
        <translation>外部マイク</translation>
    </message>
    <message id="辨識語言">
        <source></source>
        <translation>認識言語</translation>
    </message>
    <message id="搜尋語言…">
        <source></source>
        <translation>言語を検索…</translation>
    </message>
    <message id="%1 — %2">
        <source></source>
        <translation>%1 — %2</translation>
    </message>
    <message id="部分權限未授予">
        <source></source>
        <translation>一部の権限が許可されていません</translation>
    </message>
    <message id="錄音需要">
        <source></source>
        <translation>録音に必要</translation>
    </message>
    <message id="輔助使用">
        <source></source>
        <translation>アクセシビリティ</translation>
    </message>
    <message id="快捷鍵與文字插入需要">
        <source></source>
        <translation>ショートカットとテキスト入力に必要</translation>
    </message>
    <message id="螢幕錄製">
        <source></source>
        <translation>画面収録</translation>
    </message>
    <message id="螢幕上下文需要">
        <source></source>
        <translation>画面コンテキストに必要</translation>
    </message>
    <message id="登入 / 註冊">
        <source></source>
        <translation>ログイン / 新規登録</translation>
    </message>
    <message id="帳戶設定">
        <source></source>
        <translation>アカウント設定</translation>
    </message>
    <message id="登出">
        <source></source>
        <translation>ログアウト</translation>
    </message>
    <message id="用戶">
        <source></source>
        <translation>ユーザー</translation>
    </message>
    <message id="BETA">
        <source></source>
        <translation>BETA</translation>
    </message>
    <message id="回到自動配對">
        <source></source>
        <translation>自動マッチングに戻す</translation>
    </message>
    <message id="錄製中⋯">
        <source></source>
        <translation>記録中⋯</translation>
    </message>
    <message id="錄製快捷鍵">
        <source></source>
        <translation>ショートカットを記録</translation>
    </message>
    <message id="按下開始和停止錄音">
        <source></source>
        <translation>押して録音を開始・停止</translation>
    </message>
    <message id="此按鍵是媒體功能鍵，使用時會同時觸發系統功能（如調整音量、亮度）。建議改用 Fn + 數字鍵或其他組合。">
        <source></source>
        <translation>このキーはメディア機能キーのため、使用するとシステム機能（音量や明るさの調整など）も同時に作動します。Fn + 数字キーなど別の組み合わせをおすすめします。</translation>
    </message>
    <message id="此快捷鍵與系統預設 %1 衝突">
        <source></source>
        <translation>このショートカットはシステム既定の %1 と競合しています</translation>
    </message>
    <message id="早安">
        <source></source>
        <translation>おはようございます</translation>
    </message>
    <message id="午安">
        <source></source>
        <translation>こんにちは</translation>
    </message>
    <message id="晚安">
        <source></source>
        <translation>こんばんは</translation>
    </message>
    <message id="早安，%1">
        <source></source>
        <translation>おはようございます、%1</translation>
    </message>
    <message id="午安，%1">
        <source></source>
        <translation>こんにちは、%1</translation>
    </message>
    <message id="晚安，%1">
        <source></source>
        <translation>こんばんは、%1</translation>
    </message>
    <message id="按住">
        <source></source>
        <translation>押して</translation>
    </message>
    <message id="開始和停止口述">
        <source></source>
        <translation>で音声入力を開始・停止</translation>
    </message>
    <message id="總口述時間">
        <source></source>
        <translation>音声入力の合計時間</translation>
    </message>
    <message id="口述字數">
        <source></source>
        <translation>音声入力の文字数</translation>
    </message>
    <message id="節省時間">
        <source></source>
        <translation>節約できた時間</translation>
    </message>
    <message id="平均口述速度">
        <source></source>
        <translation>平均入力速度</translation>
    </message>
    <message id="使用活動">
        <source></source>
        <translation>利用状況</translation>
    </message>
    <message id="min">
        <source></source>
        <translation>分</translation>
    </message>
    <message id="hr">
        <source></source>
        <translation>時間</translation>
    </message>
    <message id="字">
        <source></source>
        <translation>文字</translation>
    </message>
    <message id="字/分">
        <source></source>
        <translation>文字/分</translation>
    </message>
    <message id="無使用">
        <source></source>
        <translation>利用なし</translation>
    </message>
    <message id="過去一年共 %1 字">
        <source></source>
        <translation>過去1年間で %1 文字</translation>
    </message>
    <message id="搜尋 App…">
        <source></source>
        <translation>Appを検索…</translation>
    </message>
    <message id="錄音失敗">
        <source></source>
        <translation>録音に失敗しました</translation>
    </message>
    <message id="沒有偵測到語音">
        <source></source>
        <translation>音声が検出されませんでした</translation>
    </message>
    <message id="語音辨識失敗">
        <source></source>
        <translation>音声認識に失敗しました</translation>
    </message>
    <message id="打開 %1">
        <source></source>
        <translation>%1 を開く</translation>
    </message>
    <message id="結束 %1">
        <source></source>
        <translation>%1 を終了</translation>
    </message>
    <message id="更新中…">
        <source></source>
        <translation>アップデート中…</translation>
    </message>
    <message id="重新啟動以完成更新">
        <source></source>
        <translation>再起動してアップデートを完了</translation>
    </message>
    <message id="正在檢查更新…">
        <source></source>
        <translation>アップデートを確認中…</translation>
    </message>
    <message id="檢查更新…">
        <source></source>
        <translation>アップデートを確認…</translation>
    </message>
    <message id="開始設定">
        <source></source>
        <translation>設定を始める</translation>
    </message>
    <message id="開始使用 Vantu">
        <source></source>
        <translation>Vantu を使い始める</translation>
    </message>
    <message id="繼續">
        <source></source>
        <translation>続ける</translation>
    </message>
    <message id="跳過">
        <source></source>
        <translation>スキップ</translation>
    </message>
    <message id="授予權限">
        <source></source>
        <translation>許可する</translation>
    </message>
    <message id="有新版本可用">
        <source></source>
        <translation>新しいバージョンがあります</translation>
    </message>
    <message id="目前版本 %1 已不再支援，請更新至 %2 以繼續使用 Vantu。">
        <source></source>
        <translation>現在のバージョン %1 はサポートが終了しました。Vantu を引き続き使うには %2 にアップデートしてください。</translation>
    </message>
    <message id="正在下載更新">
        <source></source>
        <translation>アップデートをダウンロード中</translation>
    </message>
    <message id="正在準備更新…">
        <source></source>
        <translation>アップデートを準備中…</translation>
    </message>
    <message id="v%1 已準備好安裝，重新啟動即可完成。">
        <source></source>
        <translation>v%1 をインストールする準備ができました。再起動すると完了します。</translation>
    </message>
    <message id="已是最新版本">
        <source></source>
        <translation>最新バージョンです</translation>
    </message>
    <message id="%1 %2 是目前最新的版本。">
        <source></source>
        <translation>%1 %2 は最新バージョンです。</translation>
    </message>
    <message id="知道了">
        <source></source>
        <translation>OK</translation>
    </message>
    <message id="無法檢查更新">
        <source></source>
        <translation>アップデートを確認できませんでした</translation>
    </message>
    <message id="重試">
        <source></source>
        <translation>再試行</translation>
    </message>
    <message id="系統">
        <source></source>
        <translation>システム</translation>
    </message>
    <message id="淺色">
        <source></source>
        <translation>ライト</translation>
    </message>
    <message id="深色">
        <source></source>
        <translation>ダーク</translation>
    </message>
    <message id="自訂詞彙">
        <source></source>
        <translation>カスタム語彙</translation>
    </message>
    <message id="加入專有名詞並分類，提升語音辨識準確度">
        <source></source>
        <translation>固有名詞を追加して分類し、音声認識の精度を高めます</translation>
    </message>
    <message id="搜尋詞彙…">
        <source></source>
        <translation>語彙を検索…</translation>
    </message>
    <message id="新增單字">
        <source></source>
        <translation>単語を追加</translation>
    </message>
    <message id="輸入詞彙">
        <source></source>
        <translation>語彙を入力</translation>
    </message>
    <message id="新增">
        <source></source>
        <translation>追加</translation>
    </message>
    <message id="編輯名稱">
        <source></source>
        <translation>名前を編集</translation>
    </message>
    <message id="刪除分類">
        <source></source>
        <translation>カテゴリを削除</translation>
    </message>
    <message id="分類">
        <source></source>
        <translation>カテゴリ</translation>
    </message>
    <message id="未分類">
        <source></source>
        <translation>未分類</translation>
    </message>
    <message id="編輯">
        <source></source>
        <translation>編集</translation>
    </message>
    <message id="停用">
        <source></source>
        <translation>無効にする</translation>
    </message>
    <message id="啟用">
        <source></source>
        <translation>有効にする</translation>
    </message>
    <message id="設為預設">
        <source></source>
        <translation>デフォルトに設定</translation>
    </message>
    <message id="取消預設">
        <source></source>
        <translation>デフォルトを解除</translation>
    </message>
    <message id="刪除">
        <source></source>
        <translation>削除</translation>
    </message>
    <message id="確定要刪除「%1」？">
        <source></source>
        <translation>「%1」を削除しますか？</translation>
    </message>
    <message id="+%1">
        <source></source>
        <translation>+%1</translation>
    </message>
    <message id="搜尋模式…">
        <source></source>
        <translation>モードを検索…</translation>
    </message>
    <message id="為不同場景設定專屬的語氣、格式與用語">
        <source></source>
        <translation>場面ごとに専用の口調・書式・用語を設定</translation>
    </message>
    <message id="從模板快速開始">
        <source></source>
        <translation>テンプレートからすぐに始める</translation>
    </message>
    <message id="從模板建立">
        <source></source>
        <translation>テンプレートから作成</translation>
    </message>
    <message id="自訂模式">
        <source></source>
        <translation>カスタムモード</translation>
    </message>
    <message id="依場景自訂你的語音輸入風格">
        <source></source>
        <translation>場面に合わせて音声入力のスタイルをカスタマイズ</translation>
    </message>
    <message id="為不同 App 或情境設定專屬的語氣、格式與用語">
        <source></source>
        <translation>アプリや場面ごとに専用の口調・書式・用語を設定</translation>
    </message>
    <message id="全部">
        <source></source>
        <translation>すべて</translation>
    </message>
    <message id="新增分類">
        <source></source>
        <translation>カテゴリを追加</translation>
    </message>
    <message id="讓語音辨識認得你的專屬詞彙">
        <source></source>
        <translation>音声認識にあなただけの語彙を覚えさせましょう</translation>
    </message>
    <message id="加入品牌名、人名、專業術語等，提升辨識準確度">
        <source></source>
        <translation>ブランド名、人名、専門用語などを追加して認識精度を高めます</translation>
    </message>
    <message id="分類讓詞彙更好管理">
        <source></source>
        <translation>カテゴリで語彙を整理しやすく</translation>
    </message>
    <message id="拖曳詞彙到此分類，或新增時選擇分類">
        <source></source>
        <translation>語彙をこのカテゴリへドラッグするか、追加時にカテゴリを選択します</translation>
    </message>
    <message id="嘗試其他關鍵字">
        <source></source>
        <translation>別のキーワードをお試しください</translation>
    </message>
    <message id="搜尋「%1」">
        <source></source>
        <translation>「%1」を検索</translation>
    </message>
    <message id="找不到「%1」">
        <source></source>
        <translation>「%1」は見つかりません</translation>
    </message>
    <message id="在指定 App 開啟指定網址時啟用（兩者皆須符合）">
        <source></source>
        <translation>指定したアプリで指定した URL を開いたときに有効（両方の一致が必要）</translation>
    </message>
    <message id="在指定 App 中啟用（不限網址）">
        <source></source>
        <translation>指定したアプリで有効（URL は問わない）</translation>
    </message>
    <message id="在任何瀏覽器開啟指定網址時啟用">
        <source></source>
        <translation>どのブラウザでも指定した URL を開いたときに有効</translation>
    </message>
    <message id="模式名稱">
        <source></source>
        <translation>モード名</translation>
    </message>
    <message id="口說語言">
        <source></source>
        <translation>話す言語</translation>
    </message>
    <message id="輸出語言">
        <source></source>
        <translation>出力言語</translation>
    </message>
    <message id="自訂指令">
        <source></source>
        <translation>カスタム指示</translation>
    </message>
    <message id="App 綁定">
        <source></source>
        <translation>アプリの割り当て</translation>
    </message>
    <message id="URL 綁定">
        <source></source>
        <translation>URL の割り当て</translation>
    </message>
    <message id="新模式">
        <source></source>
        <translation>新しいモード</translation>
    </message>
    <message id="輸入名稱…">
        <source></source>
        <translation>名前を入力…</translation>
    </message>
    <message id="跟隨全域">
        <source></source>
        <translation>全体設定に従う</translation>
    </message>
    <message id="翻譯">
        <source></source>
        <translation>翻訳</translation>
    </message>
    <message id="例如 %1">
        <source></source>
        <translation>例：%1</translation>
    </message>
    <message id="設為預設模式">
        <source></source>
        <translation>デフォルトモードに設定</translation>
    </message>
    <message id="語言">
        <source></source>
        <translation>言語</translation>
    </message>
    <message id="模板預覽">
        <source></source>
        <translation>テンプレートのプレビュー</translation>
    </message>
    <message id="套用後可新增 App 綁定">
        <source></source>
        <translation>適用後にアプリを割り当てられます</translation>
    </message>
    <message id="套用後可新增 URL 綁定">
        <source></source>
        <translation>適用後に URL を割り当てられます</translation>
    </message>
    <message id="套用後可自由編輯所有設定">
        <source></source>
        <translation>適用後はすべての設定を自由に編集できます</translation>
    </message>
    <message id="套用模板">
        <source></source>
        <translation>テンプレートを適用</translation>
    </message>
    <message id="尚無紀錄">
        <source></source>
        <translation>記録はまだありません</translation>
    </message>
    <message id="口述紀錄會顯示在這裡">
        <source></source>
        <translation>音声入力の記録がここに表示されます</translation>
    </message>
    <message id="搜尋紀錄…">
        <source></source>
        <translation>記録を検索…</translation>
    </message>
    <message id="清除全部">
        <source></source>
        <translation>すべて消去</translation>
    </message>
    <message id="確定要清除所有歷史紀錄？">
        <source></source>
        <translation>すべての履歴を消去しますか？</translation>
    </message>
    <message id="今天">
        <source></source>
        <translation>今日</translation>
    </message>
    <message id="昨天">
        <source></source>
        <translation>昨日</translation>
    </message>
    <message id="%1秒・%2字">
        <source></source>
        <translation>%1秒・%2文字</translation>
    </message>
    <message id="重新辨識">
        <source></source>
        <translation>再認識</translation>
    </message>
    <message id="全域快捷鍵與文字插入需要 X11 工作階段。請登出，在登入畫面選擇 Xorg 或 X11 工作階段後再開啟 Vantu。">
        <source></source>
        <translation>グローバルショートカットとテキスト挿入には X11 セッションが必要です。ログアウトし、ログイン画面で Xorg または X11 セッションを選んでから Vantu を開き直してください。</translation>
    </message>
    <message id="可選 — 擷取螢幕文字需要 X11 工作階段；在登入畫面選擇 Xorg 或 X11 工作階段即可使用。">
        <source></source>
        <translation>任意 — 画面のテキスト取得には X11 セッションが必要です。ログイン画面で Xorg または X11 セッションを選ぶと使えます。</translation>
    </message>
    <message id="按下快捷鍵開始錄音">
        <source></source>
        <translation>ショートカットを押して録音を開始</translation>
    </message>
    <message id="按下快捷鍵開始錄音⋯">
        <source></source>
        <translation>ショートカットを押して録音を開始⋯</translation>
    </message>
    <message id="麥克風權限">
        <source></source>
        <translation>マイクの権限</translation>
    </message>
    <message id="已授權">
        <source></source>
        <translation>許可済み</translation>
    </message>
    <message id="錄音需要麥克風權限">
        <source></source>
        <translation>録音にはマイクの権限が必要です</translation>
    </message>
    <message id="找不到可用的麥克風。請連接麥克風，或在系統的音效設定中啟用輸入裝置。">
        <source></source>
        <translation>使用できるマイクが見つかりません。マイクを接続するか、システムのサウンド設定で入力デバイスを有効にしてください。</translation>
    </message>
    <message id="按下">
        <source></source>
        <translation>押して</translation>
    </message>
    <message id="開始">
        <source></source>
        <translation>開始</translation>
    </message>
    <message id="再按一次">
        <source></source>
        <translation>もう一度押して</translation>
    </message>
    <message id="結束">
        <source></source>
        <translation>終了</translation>
    </message>
    <message id="開始錄音">
        <source></source>
        <translation>録音を開始</translation>
    </message>
    <message id="停止錄音">
        <source></source>
        <translation>録音を停止</translation>
    </message>
    <message id="AI 正在潤飾⋯">
        <source></source>
        <translation>AI が整えています⋯</translation>
    </message>
    <message id="完成！文字已出現在右側">
        <source></source>
        <translation>完了！テキストが右側に表示されました</translation>
    </message>
    <message id="這就是 Vantu 的核心體驗：&#xa;說話 → AI 潤飾 → 插入文字">
        <source></source>
        <translation>これが Vantu の中心となる体験です：
話す → AI が整える → テキストを挿入</translation>
    </message>
    <message id="再試一次">
        <source></source>
        <translation>もう一度試す</translation>
    </message>
    <message id="需要麥克風權限">
        <source></source>
        <translation>マイクの権限が必要です</translation>
    </message>
    <message id="Vantu 需要麥克風來錄製你的語音，請在系統設定中授權">
        <source></source>
        <translation>Vantu が音声を録音するにはマイクが必要です。システム設定で許可してください</translation>
    </message>
    <message id="開啟系統設定">
        <source></source>
        <translation>システム設定を開く</translation>
    </message>
    <message id="試著說：「今天天氣真好，我想出去走走」">
        <source></source>
        <translation>話してみましょう：「今日はいい天気だから、散歩に出かけたい」</translation>
    </message>
    <message id="開始使用">
        <source></source>
        <translation>はじめる</translation>
    </message>
    <message id="設定快捷鍵">
        <source></source>
        <translation>ショートカットを設定</translation>
    </message>
    <message id="在任何 App 按下快捷鍵即可開始 / 停止錄音">
        <source></source>
        <translation>どのアプリでもショートカットを押すと録音を開始 / 停止できます</translation>
    </message>
    <message id="輔助使用權限">
        <source></source>
        <translation>アクセシビリティの権限</translation>
    </message>
    <message id="快捷鍵需要此權限，請在系統設定中授權">
        <source></source>
        <translation>ショートカットにはこの権限が必要です。システム設定で許可してください</translation>
    </message>
    <message id="預設使用 %1，點擊上方可自訂">
        <source></source>
        <translation>既定は %1 です。上をクリックして変更できます</translation>
    </message>
    <message id="一切就緒！">
        <source></source>
        <translation>準備完了！</translation>
    </message>
    <message id="在任何 App 按下 %1 開始錄音">
        <source></source>
        <translation>どのアプリでも %1 を押すと録音を開始</translation>
    </message>
    <message id="再按一次結束，AI 自動潤飾並插入文字">
        <source></source>
        <translation>もう一度押すと終了し、AI が自動で整えて文字を入力します</translation>
    </message>
    <message id="螢幕錄製權限">
        <source></source>
        <translation>画面収録の権限</translation>
    </message>
    <message id="可選 — 提升專有名詞辨識準確度">
        <source></source>
        <translation>任意 — 固有名詞の認識精度が向上します</translation>
    </message>
    <message id="麥克風待命">
        <source></source>
        <translation>マイク待機</translation>
    </message>
    <message id="可選 — 保持麥克風連線以加速藍牙耳機的錄音反應，Menu Bar 會顯示此圖示（不會錄音或上傳）">
        <source></source>
        <translation>任意 — マイクの接続を保ち、Bluetooth ヘッドセットで録音がすばやく始まるようにします。トレイにこのアイコンが表示されます（録音やアップロードはしません）</translation>
    </message>
    <message id="開始 / 停止錄音">
        <source></source>
        <translation>録音の開始 / 停止</translation>
    </message>
    <message id="取消錄音">
        <source></source>
        <translation>録音をキャンセル</translation>
    </message>
    <message id="Vantu 用戶">
        <source></source>
        <translation>Vantu ユーザー</translation>
    </message>
    <message id="已登入">
        <source></source>
        <translation>サインイン済み</translation>
    </message>
    <message id="權限">
        <source></source>
        <translation>権限</translation>
    </message>
    <message id="快捷鍵">
        <source></source>
        <translation>ショートカット</translation>
    </message>
    <message id="音訊">
        <source></source>
        <translation>オーディオ</translation>
    </message>
    <message id="語音輸入">
        <source></source>
        <translation>音声入力</translation>
    </message>
    <message id="外觀">
        <source></source>
        <translation>外観</translation>
    </message>
    <message id="一般">
        <source></source>
        <translation>一般</translation>
    </message>
    <message id="影響語音辨識與文字潤飾">
        <source></source>
        <translation>音声認識とテキストの整形に影響します</translation>
    </message>
    <message id="選擇語音輸入使用的麥克風">
        <source></source>
        <translation>音声入力に使うマイクを選択します</translation>
    </message>
    <message id="螢幕上下文">
        <source></source>
        <translation>画面コンテキスト</translation>
    </message>
    <message id="錄音時擷取螢幕文字，幫助 AI 理解你在討論什麼">
        <source></source>
        <translation>録音中に画面のテキストを取得し、話している内容を AI が理解できるようにします</translation>
    </message>
    <message id="保持麥克風連線以加速藍牙耳機的錄音反應，Menu Bar 會顯示橘色麥克風圖示（不會錄音或上傳）">
        <source></source>
        <translation>マイクの接続を保ち Bluetooth ヘッドセットの録音開始を速くします。メニューバーにオレンジ色のマイクアイコンが表示されます（録音やアップロードはしません）</translation>
    </message>
    <message id="常駐顯示麥克風名稱">
        <source></source>
        <translation>マイク名を常に表示</translation>
    </message>
    <message id="錄音時在膠囊上方常駐顯示目前麥克風">
        <source></source>
        <translation>録音中、カプセルの上に現在のマイクを常に表示します</translation>
    </message>
    <message id="常駐顯示模式名稱">
        <source></source>
        <translation>モード名を常に表示</translation>
    </message>
    <message id="錄音時在膠囊上方常駐顯示目前模式，可點擊切換">
        <source></source>
        <translation>録音中、カプセルの上に現在のモードを常に表示します。クリックで切り替えられます</translation>
    </message>
    <message id="互動音效">
        <source></source>
        <translation>効果音</translation>
    </message>
    <message id="語音輸入開始和結束時播放提示音">
        <source></source>
        <translation>音声入力の開始時と終了時に効果音を鳴らします</translation>
    </message>
    <message id="語音輸入時系統音量">
        <source></source>
        <translation>音声入力中のシステム音量</translation>
    </message>
    <message id="語音輸入期間自動調整系統音量，避免干擾收音">
        <source></source>
        <translation>音声入力中はシステム音量を自動調整し、録音の妨げを防ぎます</translation>
    </message>
    <message id="不調整">
        <source></source>
        <translation>変更しない</translation>
    </message>
    <message id="低音量">
        <source></source>
        <translation>小さく</translation>
    </message>
    <message id="靜音">
        <source></source>
        <translation>ミュート</translation>
    </message>
    <message id="保存錄音到歷史紀錄">
        <source></source>
        <translation>録音を履歴に保存</translation>
    </message>
    <message id="可在歷史紀錄中播放錄音和重新辨識，每段約 2-3 MB">
        <source></source>
        <translation>履歴で録音の再生や再認識ができます。1 件あたり約 2〜3 MB</translation>
    </message>
    <message id="歷史紀錄保留">
        <source></source>
        <translation>履歴の保存期間</translation>
    </message>
    <message id="超過期限的紀錄與錄音檔將在啟動時自動刪除">
        <source></source>
        <translation>期限を過ぎた履歴と録音は起動時に自動で削除されます</translation>
    </message>
    <message id="30 天">
        <source></source>
        <translation>30 日</translation>
    </message>
    <message id="60 天">
        <source></source>
        <translation>60 日</translation>
    </message>
    <message id="90 天">
        <source></source>
        <translation>90 日</translation>
    </message>
    <message id="登入時啟動">
        <source></source>
        <translation>ログイン時に起動</translation>
    </message>
    <message id="開機後自動在背景啟動 Vantu">
        <source></source>
        <translation>ログイン後、Vantu をバックグラウンドで自動的に起動します</translation>
    </message>
    <message id="輔助使用（文字插入）">
        <source></source>
        <translation>アクセシビリティ（テキスト挿入）</translation>
    </message>
    <message id="螢幕錄製（螢幕上下文）">
        <source></source>
        <translation>画面収録（画面コンテキスト）</translation>
    </message>
    <message id="無法連線到更新伺服器">
        <source></source>
        <translation>アップデートサーバーに接続できません</translation>
    </message>
    <message id="更新資訊無效">
        <source></source>
        <translation>アップデート情報が無効です</translation>
    </message>
    <message id="更新檔案驗證失敗">
        <source></source>
        <translation>アップデートファイルの検証に失敗しました</translation>
    </message>
    <message id="這個副本不是安裝版本，不會安裝更新">
        <source></source>
        <translation>このコピーはインストール版ではないため、アップデートはインストールされません</translation>
    </message>
    <message id="這個版本沒有更新金鑰，不會安裝更新">
        <source></source>
        <translation>このビルドにはアップデートキーがないため、アップデートはインストールされません</translation>
    </message>
    <message id="無法安裝更新：%1">
        <source></source>
        <translation>アップデートをインストールできません：%1</translation>
    </message>
    <message id="要以 %1 登入 Vantu 嗎？">
        <source></source>
        <translation>%1 として Vantu にサインインしますか？</translation>
    </message>
    <message id="要完成 Vantu 的登入嗎？請只在您剛剛於瀏覽器中登入時才繼續。">
        <source></source>
        <translation>Vantu へのサインインを完了しますか？ブラウザでサインインした直後の場合にのみ続行してください。</translation>
    </message>
    <message id="這份資料由較新版本的 Vantu 寫入，此版本無法開啟。資料維持原狀，請改用較新版本的 Vantu。">
        <source></source>
        <translation>このデータは新しいバージョンの Vantu で書き込まれたため、このバージョンでは開けません。データはそのまま残しています。新しいバージョンの Vantu をお使いください。</translation>
    </message>
    <message id="歷史記錄資料庫已損毀，已移至「%1」保存。Vantu 將以新的資料庫啟動。">
        <source></source>
        <translation>履歴データベースが破損していたため、「%1」として退避しました。Vantu は新しいデータベースで起動します。</translation>
    </message>
    <message id="輔助技術">
        <source></source>
        <translation>支援技術</translation>
    </message>
    <message id="URL 綁定的模式需要，開啟後請重新啟動瀏覽器">
        <source></source>
        <translation>URL の割り当てがあるモードに必要です。オンにした後、ブラウザを再起動してください</translation>
    </message>
    <message id="輔助技術（URL 綁定）">
        <source></source>
        <translation>支援技術（URL の割り当て）</translation>
    </message>
    <message id="可選 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器">
        <source></source>
        <translation>任意 — URL の割り当てがあるモードに必要です。オンにした後、ブラウザを再起動してください</translation>
    </message>
    <message id="輔助技術權限">
        <source></source>
        <translation>支援技術の権限</translation>
    </message>
</context>
</TS>
