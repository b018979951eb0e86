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
</context>
</TS>
