<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="zh_TW">
<context>
    <name></name>
    <message id="網路錯誤：%1">
        <source></source>
        <translation>네트워크 오류: %1</translation>
    </message>
    <message id="尚未登入">
        <source></source>
        <translation>로그인되어 있지 않습니다</translation>
    </message>
    <message id="登入已過期，請重新登入">
        <source></source>
        <translation>로그인이 만료되었습니다. 다시 로그인해 주세요</translation>
    </message>
    <message id="伺服器回傳空結果">
        <source></source>
        <translation>서버가 빈 결과를 반환했습니다</translation>
    </message>
    <message id="伺服器位址不安全（需要 https），未送出請求">
        <source></source>
        <translation>서버 주소가 안전하지 않습니다(https 필요). 요청을 보내지 않았습니다</translation>
    </message>
</context>
</TS>
