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
</context>
</TS>
