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
</context>
</TS>
