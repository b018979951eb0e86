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
    <message id="錯誤：%1">
        <source></source>
        <translation>오류: %1</translation>
    </message>
    <message id="就緒">
        <source></source>
        <translation>준비됨</translation>
    </message>
    <message id="錄音中⋯">
        <source></source>
        <translation>녹음 중⋯</translation>
    </message>
    <message id="處理中⋯">
        <source></source>
        <translation>처리 중⋯</translation>
    </message>
    <message id="麥克風權限未授予">
        <source></source>
        <translation>마이크 권한이 허용되지 않았습니다</translation>
    </message>
    <message id="需要輔助使用權限">
        <source></source>
        <translation>손쉬운 사용 권한이 필요합니다</translation>
    </message>
    <message id="快捷鍵與文字插入需要此權限">
        <source></source>
        <translation>단축키와 텍스트 입력에 이 권한이 필요합니다</translation>
    </message>
    <message id="前往設定">
        <source></source>
        <translation>설정 열기</translation>
    </message>
    <message id="請先登入">
        <source></source>
        <translation>먼저 로그인하세요</translation>
    </message>
    <message id="登入以使用語音輸入功能">
        <source></source>
        <translation>음성 입력을 사용하려면 로그인하세요</translation>
    </message>
    <message id="登入">
        <source></source>
        <translation>로그인</translation>
    </message>
    <message id="需要重新啟動">
        <source></source>
        <translation>다시 시작해야 합니다</translation>
    </message>
    <message id="新版本已準備好，重新啟動即可完成更新">
        <source></source>
        <translation>새 버전이 준비되었습니다. 다시 시작하면 업데이트가 완료됩니다</translation>
    </message>
    <message id="重新啟動">
        <source></source>
        <translation>다시 시작</translation>
    </message>
    <message id="需要更新">
        <source></source>
        <translation>업데이트가 필요합니다</translation>
    </message>
    <message id="正在準備更新⋯">
        <source></source>
        <translation>업데이트 준비 중⋯</translation>
    </message>
    <message id="更新">
        <source></source>
        <translation>업데이트</translation>
    </message>
    <message id="複製最後的轉錄">
        <source></source>
        <translation>마지막 받아쓰기 복사</translation>
    </message>
    <message id="複製">
        <source></source>
        <translation>복사</translation>
    </message>
    <message id="發生未預期的錯誤，請再試一次">
        <source></source>
        <translation>예기치 않은 오류가 발생했습니다. 다시 시도하세요.</translation>
    </message>
    <message id="找不到伺服器，請檢查網路連線">
        <source></source>
        <translation>서버를 찾을 수 없습니다. 네트워크 연결을 확인하세요.</translation>
    </message>
    <message id="無法連線到伺服器，請檢查網路連線">
        <source></source>
        <translation>서버에 연결할 수 없습니다. 네트워크 연결을 확인하세요.</translation>
    </message>
    <message id="連線逾時，請稍後再試">
        <source></source>
        <translation>연결 시간이 초과되었습니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message id="無法建立安全連線">
        <source></source>
        <translation>보안 연결을 설정할 수 없습니다.</translation>
    </message>
    <message id="請求已中止">
        <source></source>
        <translation>요청이 중단되었습니다.</translation>
    </message>
    <message id="伺服器回應無效">
        <source></source>
        <translation>서버 응답이 올바르지 않습니다.</translation>
    </message>
    <message id="與伺服器通訊時發生錯誤">
        <source></source>
        <translation>서버와 통신하는 중 오류가 발생했습니다.</translation>
    </message>
    <message id="無法讀取伺服器的回應">
        <source></source>
        <translation>서버 응답을 읽을 수 없습니다.</translation>
    </message>
    <message id="伺服器暫時無法使用，請稍後再試">
        <source></source>
        <translation>서버를 일시적으로 사용할 수 없습니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message id="伺服器發生錯誤">
        <source></source>
        <translation>서버에서 오류가 발생했습니다.</translation>
    </message>
    <message id="請求過於頻繁，請稍後再試">
        <source></source>
        <translation>요청이 너무 많습니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message id="伺服器拒絕了請求">
        <source></source>
        <translation>서버가 요청을 거부했습니다.</translation>
    </message>
    <message id="Left">
        <source></source>
        <translation>왼쪽</translation>
    </message>
    <message id="Right">
        <source></source>
        <translation>오른쪽</translation>
    </message>
    <message id="最新優先">
        <source></source>
        <translation>최신순</translation>
    </message>
    <message id="最舊優先">
        <source></source>
        <translation>오래된순</translation>
    </message>
    <message id="名稱 A → Z">
        <source></source>
        <translation>이름 A → Z</translation>
    </message>
    <message id="名稱 Z → A">
        <source></source>
        <translation>이름 Z → A</translation>
    </message>
    <message id="人名">
        <source></source>
        <translation>인명</translation>
    </message>
    <message id="品牌 / 產品">
        <source></source>
        <translation>브랜드 / 제품</translation>
    </message>
    <message id="客戶 / 廠商">
        <source></source>
        <translation>고객 / 거래처</translation>
    </message>
    <message id="技術 / 專業">
        <source></source>
        <translation>기술 / 전문</translation>
    </message>
    <message id="地點">
        <source></source>
        <translation>장소</translation>
    </message>
    <message id="專案">
        <source></source>
        <translation>프로젝트</translation>
    </message>
    <message id="首頁">
        <source></source>
        <translation>홈</translation>
    </message>
    <message id="歷史紀錄">
        <source></source>
        <translation>기록</translation>
    </message>
    <message id="字典">
        <source></source>
        <translation>사전</translation>
    </message>
    <message id="模式">
        <source></source>
        <translation>모드</translation>
    </message>
    <message id="帳戶">
        <source></source>
        <translation>계정</translation>
    </message>
    <message id="設定">
        <source></source>
        <translation>설정</translation>
    </message>
    <message id="取消">
        <source></source>
        <translation>취소</translation>
    </message>
    <message id="完成並插入">
        <source></source>
        <translation>완료 후 삽입</translation>
    </message>
    <message id="關閉">
        <source></source>
        <translation>닫기</translation>
    </message>
    <message id="處理中">
        <source></source>
        <translation>처리 중</translation>
    </message>
    <message id="· 手動">
        <source></source>
        <translation>· 수동</translation>
    </message>
    <message id="藍牙耳機建議開啟「麥克風待命」以消除錄音延遲">
        <source></source>
        <translation>블루투스 헤드셋은 「마이크 대기」를 켜면 녹음 지연이 사라집니다</translation>
    </message>
    <message id="已完成">
        <source></source>
        <translation>완료</translation>
    </message>
    <message id="備忘錄">
        <source></source>
        <translation>메모</translation>
    </message>
    <message id="AI 語音輸入，比打字快 5 倍">
        <source></source>
        <translation>AI 음성 입력, 타이핑보다 5배 빠르게</translation>
    </message>
    <message id="AI 即時語音辨識">
        <source></source>
        <translation>AI 실시간 음성 인식</translation>
    </message>
    <message id="自動潤飾標點與語序">
        <source></source>
        <translation>문장 부호와 어순 자동 다듬기</translation>
    </message>
    <message id="每分鐘 200+ 字，比打字快 5 倍">
        <source></source>
        <translation>분당 200자 이상, 타이핑보다 5배 빠르게</translation>
    </message>
    <message id="登入以開始使用">
        <source></source>
        <translation>로그인하여 시작하기</translation>
    </message>
    <message id="登入後即可體驗 AI 語音輸入">
        <source></source>
        <translation>로그인하면 AI 음성 입력을 체험할 수 있습니다</translation>
    </message>
    <message id="使用 Google 繼續">
        <source></source>
        <translation>Google로 계속하기</translation>
    </message>
    <message id="我們僅使用 Google 驗證身份，不會存取你的 Google 資料">
        <source></source>
        <translation>Google은 본인 확인에만 사용하며 Google 데이터에는 접근하지 않습니다</translation>
    </message>
    <message id="使用其他帳號">
        <source></source>
        <translation>다른 계정 사용</translation>
    </message>
    <message id="播放">
        <source></source>
        <translation>재생</translation>
    </message>
    <message id="暫停">
        <source></source>
        <translation>일시 정지</translation>
    </message>
    <message id="紀錄保存在本機">
        <source></source>
        <translation>기록은 이 컴퓨터에 저장됩니다</translation>
    </message>
    <message id="保留 30 天">
        <source></source>
        <translation>30일 보관</translation>
    </message>
    <message id="保留 60 天">
        <source></source>
        <translation>60일 보관</translation>
    </message>
    <message id="保留 90 天">
        <source></source>
        <translation>90일 보관</translation>
    </message>
    <message id="更新已就緒">
        <source></source>
        <translation>업데이트 준비 완료</translation>
    </message>
    <message id="v%1 已準備好，重新啟動即可完成更新。">
        <source></source>
        <translation>v%1 준비가 완료되었습니다. 다시 시작하면 업데이트가 완료됩니다.</translation>
    </message>
    <message id="正式郵件">
        <source></source>
        <translation>공식 이메일</translation>
    </message>
    <message id="商務信件格式">
        <source></source>
        <translation>비즈니스 서신 형식</translation>
    </message>
    <message id="隨性聊天">
        <source></source>
        <translation>가벼운 대화</translation>
    </message>
    <message id="口語化輕鬆語氣">
        <source></source>
        <translation>편안한 구어체 말투</translation>
    </message>
    <message id="條列筆記">
        <source></source>
        <translation>글머리표 메모</translation>
    </message>
    <message id="條列式重點整理">
        <source></source>
        <translation>핵심을 글머리표로 정리</translation>
    </message>
    <message id="Code Review">
        <source></source>
        <translation>코드 리뷰</translation>
    </message>
    <message id="技術術語保留原文">
        <source></source>
        <translation>기술 용어는 원문 유지</translation>
    </message>
    <message id="翻譯為英文">
        <source></source>
        <translation>영어로 번역</translation>
    </message>
    <message id="自然流暢英文翻譯">
        <source></source>
        <translation>자연스럽고 매끄러운 영어 번역</translation>
    </message>
    <message id="麥克風">
        <source></source>
        <translation>마이크</translation>
    </message>
    <message id="選擇能夠捕捉您聲音的麥克風。如果音量條沒有移動，請嘗試其他麥克風。">
        <source></source>
        <translation>목소리를 잡아낼 수 있는 마이크를 선택하세요. 레벨 막대가 움직이지 않으면 다른 마이크를 사용해 보세요.</translation>
    </message>
    <message id="自動檢測">
        <source></source>
        <translation>자동 감지</translation>
    </message>
    <message id="使用系統預設麥克風">
        <source></source>
        <translation>시스템 기본 마이크 사용</translation>
    </message>
    <message id="裝置未連線">
        <source></source>
        <translation>기기가 연결되지 않음</translation>
    </message>
    <message id="內建麥克風">
        <source></source>
        <translation>내장 마이크</translation>
    </message>
    <message id="藍牙麥克風">
        <source></source>
        <translation>블루투스 마이크</translation>
    </message>
    <message id="外部麥克風">
        <source></source>
        <translation>외부 마이크</translation>
    </message>
    <message id="辨識語言">
        <source></source>
        <translation>인식 언어</translation>
    </message>
    <message id="搜尋語言…">
        <source></source>
        <translation>언어 검색…</translation>
    </message>
    <message id="%1 — %2">
        <source></source>
        <translation>%1 — %2</translation>
    </message>
    <message id="部分權限未授予">
        <source></source>
        <translation>일부 권한이 허용되지 않았습니다</translation>
    </message>
    <message id="錄音需要">
        <source></source>
        <translation>녹음에 필요</translation>
    </message>
    <message id="輔助使用">
        <source></source>
        <translation>손쉬운 사용</translation>
    </message>
    <message id="快捷鍵與文字插入需要">
        <source></source>
        <translation>단축키와 텍스트 입력에 필요</translation>
    </message>
    <message id="螢幕錄製">
        <source></source>
        <translation>화면 기록</translation>
    </message>
    <message id="螢幕上下文需要">
        <source></source>
        <translation>화면 컨텍스트에 필요</translation>
    </message>
    <message id="登入 / 註冊">
        <source></source>
        <translation>로그인 / 가입</translation>
    </message>
    <message id="帳戶設定">
        <source></source>
        <translation>계정 설정</translation>
    </message>
    <message id="登出">
        <source></source>
        <translation>로그아웃</translation>
    </message>
    <message id="用戶">
        <source></source>
        <translation>사용자</translation>
    </message>
    <message id="BETA">
        <source></source>
        <translation>BETA</translation>
    </message>
    <message id="回到自動配對">
        <source></source>
        <translation>자동 매칭으로 돌아가기</translation>
    </message>
    <message id="錄製中⋯">
        <source></source>
        <translation>기록 중⋯</translation>
    </message>
    <message id="錄製快捷鍵">
        <source></source>
        <translation>단축키 기록</translation>
    </message>
    <message id="按下開始和停止錄音">
        <source></source>
        <translation>눌러서 녹음 시작 및 중지</translation>
    </message>
    <message id="此按鍵是媒體功能鍵，使用時會同時觸發系統功能（如調整音量、亮度）。建議改用 Fn + 數字鍵或其他組合。">
        <source></source>
        <translation>이 키는 미디어 기능 키라서 사용할 때 시스템 기능(음량, 밝기 조절 등)도 함께 실행됩니다. Fn + 숫자 키 등 다른 조합을 권장합니다.</translation>
    </message>
    <message id="此快捷鍵與系統預設 %1 衝突">
        <source></source>
        <translation>이 단축키는 시스템 기본 %1 단축키와 충돌합니다</translation>
    </message>
    <message id="早安">
        <source></source>
        <translation>좋은 아침이에요</translation>
    </message>
    <message id="午安">
        <source></source>
        <translation>좋은 오후예요</translation>
    </message>
    <message id="晚安">
        <source></source>
        <translation>좋은 저녁이에요</translation>
    </message>
    <message id="早安，%1">
        <source></source>
        <translation>좋은 아침이에요, %1</translation>
    </message>
    <message id="午安，%1">
        <source></source>
        <translation>좋은 오후예요, %1</translation>
    </message>
    <message id="晚安，%1">
        <source></source>
        <translation>좋은 저녁이에요, %1</translation>
    </message>
    <message id="按住">
        <source></source>
        <translation>누르기</translation>
    </message>
    <message id="開始和停止口述">
        <source></source>
        <translation>로 받아쓰기 시작 및 중지</translation>
    </message>
    <message id="總口述時間">
        <source></source>
        <translation>총 받아쓰기 시간</translation>
    </message>
    <message id="口述字數">
        <source></source>
        <translation>받아쓴 글자 수</translation>
    </message>
    <message id="節省時間">
        <source></source>
        <translation>절약한 시간</translation>
    </message>
    <message id="平均口述速度">
        <source></source>
        <translation>평균 받아쓰기 속도</translation>
    </message>
    <message id="使用活動">
        <source></source>
        <translation>사용 활동</translation>
    </message>
    <message id="min">
        <source></source>
        <translation>분</translation>
    </message>
    <message id="hr">
        <source></source>
        <translation>시간</translation>
    </message>
    <message id="字">
        <source></source>
        <translation>자</translation>
    </message>
    <message id="字/分">
        <source></source>
        <translation>자/분</translation>
    </message>
    <message id="無使用">
        <source></source>
        <translation>사용 없음</translation>
    </message>
    <message id="過去一年共 %1 字">
        <source></source>
        <translation>지난 1년간 총 %1자</translation>
    </message>
    <message id="搜尋 App…">
        <source></source>
        <translation>앱 검색…</translation>
    </message>
    <message id="錄音失敗">
        <source></source>
        <translation>녹음에 실패했습니다</translation>
    </message>
    <message id="沒有偵測到語音">
        <source></source>
        <translation>음성이 감지되지 않았습니다</translation>
    </message>
    <message id="語音辨識失敗">
        <source></source>
        <translation>음성 인식에 실패했습니다</translation>
    </message>
    <message id="打開 %1">
        <source></source>
        <translation>%1 열기</translation>
    </message>
    <message id="結束 %1">
        <source></source>
        <translation>%1 종료</translation>
    </message>
    <message id="更新中…">
        <source></source>
        <translation>업데이트 중…</translation>
    </message>
    <message id="重新啟動以完成更新">
        <source></source>
        <translation>다시 시작하여 업데이트 완료</translation>
    </message>
    <message id="正在檢查更新…">
        <source></source>
        <translation>업데이트 확인 중…</translation>
    </message>
    <message id="檢查更新…">
        <source></source>
        <translation>업데이트 확인…</translation>
    </message>
    <message id="開始設定">
        <source></source>
        <translation>설정 시작</translation>
    </message>
    <message id="開始使用 Vantu">
        <source></source>
        <translation>Vantu 시작하기</translation>
    </message>
    <message id="繼續">
        <source></source>
        <translation>계속</translation>
    </message>
    <message id="跳過">
        <source></source>
        <translation>건너뛰기</translation>
    </message>
    <message id="授予權限">
        <source></source>
        <translation>권한 허용</translation>
    </message>
    <message id="有新版本可用">
        <source></source>
        <translation>새 버전을 사용할 수 있습니다</translation>
    </message>
    <message id="目前版本 %1 已不再支援，請更新至 %2 以繼續使用 Vantu。">
        <source></source>
        <translation>현재 버전 %1은(는) 더 이상 지원되지 않습니다. Vantu를 계속 사용하려면 %2(으)로 업데이트하세요.</translation>
    </message>
    <message id="正在下載更新">
        <source></source>
        <translation>업데이트 다운로드 중</translation>
    </message>
    <message id="正在準備更新…">
        <source></source>
        <translation>업데이트 준비 중…</translation>
    </message>
    <message id="v%1 已準備好安裝，重新啟動即可完成。">
        <source></source>
        <translation>v%1 설치 준비가 끝났습니다. 다시 시작하면 완료됩니다.</translation>
    </message>
    <message id="已是最新版本">
        <source></source>
        <translation>최신 버전입니다</translation>
    </message>
    <message id="%1 %2 是目前最新的版本。">
        <source></source>
        <translation>%1 %2은(는) 최신 버전입니다.</translation>
    </message>
    <message id="知道了">
        <source></source>
        <translation>확인</translation>
    </message>
    <message id="無法檢查更新">
        <source></source>
        <translation>업데이트를 확인할 수 없습니다</translation>
    </message>
    <message id="重試">
        <source></source>
        <translation>다시 시도</translation>
    </message>
    <message id="系統">
        <source></source>
        <translation>시스템</translation>
    </message>
    <message id="淺色">
        <source></source>
        <translation>라이트</translation>
    </message>
    <message id="深色">
        <source></source>
        <translation>다크</translation>
    </message>
    <message id="自訂詞彙">
        <source></source>
        <translation>사용자 지정 어휘</translation>
    </message>
    <message id="加入專有名詞並分類，提升語音辨識準確度">
        <source></source>
        <translation>고유 명사를 추가하고 분류하여 음성 인식 정확도를 높이세요</translation>
    </message>
    <message id="搜尋詞彙…">
        <source></source>
        <translation>어휘 검색…</translation>
    </message>
    <message id="新增單字">
        <source></source>
        <translation>단어 추가</translation>
    </message>
    <message id="輸入詞彙">
        <source></source>
        <translation>어휘 입력</translation>
    </message>
    <message id="新增">
        <source></source>
        <translation>추가</translation>
    </message>
    <message id="編輯名稱">
        <source></source>
        <translation>이름 편집</translation>
    </message>
    <message id="刪除分類">
        <source></source>
        <translation>카테고리 삭제</translation>
    </message>
    <message id="分類">
        <source></source>
        <translation>카테고리</translation>
    </message>
    <message id="未分類">
        <source></source>
        <translation>미분류</translation>
    </message>
    <message id="編輯">
        <source></source>
        <translation>편집</translation>
    </message>
    <message id="停用">
        <source></source>
        <translation>비활성화</translation>
    </message>
    <message id="啟用">
        <source></source>
        <translation>활성화</translation>
    </message>
    <message id="設為預設">
        <source></source>
        <translation>기본값으로 설정</translation>
    </message>
    <message id="取消預設">
        <source></source>
        <translation>기본값 해제</translation>
    </message>
    <message id="刪除">
        <source></source>
        <translation>삭제</translation>
    </message>
    <message id="確定要刪除「%1」？">
        <source></source>
        <translation>‘%1’을(를) 삭제할까요?</translation>
    </message>
    <message id="+%1">
        <source></source>
        <translation>+%1</translation>
    </message>
    <message id="搜尋模式…">
        <source></source>
        <translation>모드 검색…</translation>
    </message>
    <message id="為不同場景設定專屬的語氣、格式與用語">
        <source></source>
        <translation>상황마다 전용 어조, 형식, 용어를 설정하세요</translation>
    </message>
    <message id="從模板快速開始">
        <source></source>
        <translation>템플릿으로 빠르게 시작하기</translation>
    </message>
    <message id="從模板建立">
        <source></source>
        <translation>템플릿으로 만들기</translation>
    </message>
    <message id="自訂模式">
        <source></source>
        <translation>사용자 지정 모드</translation>
    </message>
    <message id="依場景自訂你的語音輸入風格">
        <source></source>
        <translation>상황에 맞게 음성 입력 스타일을 맞춤 설정하세요</translation>
    </message>
    <message id="為不同 App 或情境設定專屬的語氣、格式與用語">
        <source></source>
        <translation>앱이나 상황마다 전용 어조, 형식, 용어를 설정하세요</translation>
    </message>
    <message id="全部">
        <source></source>
        <translation>전체</translation>
    </message>
    <message id="新增分類">
        <source></source>
        <translation>카테고리 추가</translation>
    </message>
    <message id="讓語音辨識認得你的專屬詞彙">
        <source></source>
        <translation>음성 인식이 나만의 어휘를 알아듣게 하세요</translation>
    </message>
    <message id="加入品牌名、人名、專業術語等，提升辨識準確度">
        <source></source>
        <translation>브랜드명, 인명, 전문 용어 등을 추가해 인식 정확도를 높이세요</translation>
    </message>
    <message id="分類讓詞彙更好管理">
        <source></source>
        <translation>카테고리로 어휘를 쉽게 관리하세요</translation>
    </message>
    <message id="拖曳詞彙到此分類，或新增時選擇分類">
        <source></source>
        <translation>어휘를 이 카테고리로 끌어오거나 추가할 때 카테고리를 선택하세요</translation>
    </message>
    <message id="嘗試其他關鍵字">
        <source></source>
        <translation>다른 검색어를 입력해 보세요</translation>
    </message>
    <message id="搜尋「%1」">
        <source></source>
        <translation>“%1” 검색</translation>
    </message>
    <message id="找不到「%1」">
        <source></source>
        <translation>“%1”에 대한 결과 없음</translation>
    </message>
    <message id="在指定 App 開啟指定網址時啟用（兩者皆須符合）">
        <source></source>
        <translation>지정한 앱에서 지정한 URL을 열 때 활성화(둘 다 일치해야 함)</translation>
    </message>
    <message id="在指定 App 中啟用（不限網址）">
        <source></source>
        <translation>지정한 앱에서 활성화(URL 무관)</translation>
    </message>
    <message id="在任何瀏覽器開啟指定網址時啟用">
        <source></source>
        <translation>어떤 브라우저에서든 지정한 URL을 열 때 활성화</translation>
    </message>
    <message id="模式名稱">
        <source></source>
        <translation>모드 이름</translation>
    </message>
    <message id="口說語言">
        <source></source>
        <translation>말하는 언어</translation>
    </message>
    <message id="輸出語言">
        <source></source>
        <translation>출력 언어</translation>
    </message>
    <message id="自訂指令">
        <source></source>
        <translation>사용자 지정 지침</translation>
    </message>
    <message id="App 綁定">
        <source></source>
        <translation>앱 연결</translation>
    </message>
    <message id="URL 綁定">
        <source></source>
        <translation>URL 연결</translation>
    </message>
    <message id="新模式">
        <source></source>
        <translation>새 모드</translation>
    </message>
    <message id="輸入名稱…">
        <source></source>
        <translation>이름 입력…</translation>
    </message>
    <message id="跟隨全域">
        <source></source>
        <translation>전역 설정 따르기</translation>
    </message>
    <message id="翻譯">
        <source></source>
        <translation>번역</translation>
    </message>
    <message id="例如 %1">
        <source></source>
        <translation>예: %1</translation>
    </message>
    <message id="設為預設模式">
        <source></source>
        <translation>기본 모드로 설정</translation>
    </message>
    <message id="語言">
        <source></source>
        <translation>언어</translation>
    </message>
    <message id="模板預覽">
        <source></source>
        <translation>템플릿 미리보기</translation>
    </message>
    <message id="套用後可新增 App 綁定">
        <source></source>
        <translation>적용 후 앱 연결을 추가할 수 있습니다</translation>
    </message>
    <message id="套用後可新增 URL 綁定">
        <source></source>
        <translation>적용 후 URL 연결을 추가할 수 있습니다</translation>
    </message>
    <message id="套用後可自由編輯所有設定">
        <source></source>
        <translation>적용 후 모든 설정을 자유롭게 편집할 수 있습니다</translation>
    </message>
    <message id="套用模板">
        <source></source>
        <translation>템플릿 적용</translation>
    </message>
    <message id="尚無紀錄">
        <source></source>
        <translation>기록 없음</translation>
    </message>
    <message id="口述紀錄會顯示在這裡">
        <source></source>
        <translation>받아쓰기 기록이 여기에 표시됩니다</translation>
    </message>
    <message id="搜尋紀錄…">
        <source></source>
        <translation>기록 검색…</translation>
    </message>
    <message id="清除全部">
        <source></source>
        <translation>모두 지우기</translation>
    </message>
    <message id="確定要清除所有歷史紀錄？">
        <source></source>
        <translation>모든 기록을 지우시겠습니까?</translation>
    </message>
    <message id="今天">
        <source></source>
        <translation>오늘</translation>
    </message>
    <message id="昨天">
        <source></source>
        <translation>어제</translation>
    </message>
    <message id="%1秒・%2字">
        <source></source>
        <translation>%1초・%2자</translation>
    </message>
    <message id="重新辨識">
        <source></source>
        <translation>다시 인식</translation>
    </message>
    <message id="全域快捷鍵與文字插入需要 X11 工作階段。請登出，在登入畫面選擇 Xorg 或 X11 工作階段後再開啟 Vantu。">
        <source></source>
        <translation>전역 단축키와 텍스트 입력에는 X11 세션이 필요합니다. 로그아웃한 뒤 로그인 화면에서 Xorg 또는 X11 세션을 선택하고 Vantu를 다시 여세요.</translation>
    </message>
    <message id="可選 — 擷取螢幕文字需要 X11 工作階段；在登入畫面選擇 Xorg 或 X11 工作階段即可使用。">
        <source></source>
        <translation>선택 사항 — 화면 텍스트 읽기에는 X11 세션이 필요합니다. 로그인 화면에서 Xorg 또는 X11 세션을 선택하면 사용할 수 있습니다.</translation>
    </message>
    <message id="按下快捷鍵開始錄音">
        <source></source>
        <translation>단축키를 눌러 녹음을 시작하세요</translation>
    </message>
    <message id="按下快捷鍵開始錄音⋯">
        <source></source>
        <translation>단축키를 눌러 녹음을 시작하세요⋯</translation>
    </message>
    <message id="麥克風權限">
        <source></source>
        <translation>마이크 권한</translation>
    </message>
    <message id="已授權">
        <source></source>
        <translation>허용됨</translation>
    </message>
    <message id="錄音需要麥克風權限">
        <source></source>
        <translation>녹음하려면 마이크 권한이 필요합니다</translation>
    </message>
    <message id="找不到可用的麥克風。請連接麥克風，或在系統的音效設定中啟用輸入裝置。">
        <source></source>
        <translation>사용할 수 있는 마이크를 찾을 수 없습니다. 마이크를 연결하거나 시스템 사운드 설정에서 입력 장치를 켜 주세요.</translation>
    </message>
    <message id="按下">
        <source></source>
        <translation>누르고</translation>
    </message>
    <message id="開始">
        <source></source>
        <translation>시작</translation>
    </message>
    <message id="再按一次">
        <source></source>
        <translation>다시 누르고</translation>
    </message>
    <message id="結束">
        <source></source>
        <translation>종료</translation>
    </message>
    <message id="開始錄音">
        <source></source>
        <translation>녹음 시작</translation>
    </message>
    <message id="停止錄音">
        <source></source>
        <translation>녹음 중지</translation>
    </message>
    <message id="AI 正在潤飾⋯">
        <source></source>
        <translation>AI가 다듬는 중⋯</translation>
    </message>
    <message id="完成！文字已出現在右側">
        <source></source>
        <translation>완료! 텍스트가 오른쪽에 나타났습니다</translation>
    </message>
    <message id="這就是 Vantu 的核心體驗：&#xa;說話 → AI 潤飾 → 插入文字">
        <source></source>
        <translation>이것이 Vantu의 핵심 경험입니다:
말하기 → AI 다듬기 → 텍스트 입력</translation>
    </message>
    <message id="再試一次">
        <source></source>
        <translation>다시 시도</translation>
    </message>
    <message id="需要麥克風權限">
        <source></source>
        <translation>마이크 권한이 필요합니다</translation>
    </message>
    <message id="Vantu 需要麥克風來錄製你的語音，請在系統設定中授權">
        <source></source>
        <translation>Vantu가 음성을 녹음하려면 마이크가 필요합니다. 시스템 설정에서 허용해 주세요</translation>
    </message>
    <message id="開啟系統設定">
        <source></source>
        <translation>시스템 설정 열기</translation>
    </message>
    <message id="試著說：「今天天氣真好，我想出去走走」">
        <source></source>
        <translation>이렇게 말해 보세요: “오늘 날씨가 정말 좋아서 산책하러 나가고 싶어”</translation>
    </message>
    <message id="開始使用">
        <source></source>
        <translation>시작하기</translation>
    </message>
    <message id="設定快捷鍵">
        <source></source>
        <translation>단축키 설정</translation>
    </message>
    <message id="在任何 App 按下快捷鍵即可開始 / 停止錄音">
        <source></source>
        <translation>어떤 앱에서든 단축키를 눌러 녹음을 시작 / 중지할 수 있습니다</translation>
    </message>
    <message id="輔助使用權限">
        <source></source>
        <translation>손쉬운 사용 권한</translation>
    </message>
    <message id="快捷鍵需要此權限，請在系統設定中授權">
        <source></source>
        <translation>단축키를 사용하려면 이 권한이 필요합니다. 시스템 설정에서 허용해 주세요</translation>
    </message>
    <message id="預設使用 %1，點擊上方可自訂">
        <source></source>
        <translation>기본 단축키는 %1입니다. 위를 클릭하여 변경할 수 있습니다</translation>
    </message>
    <message id="一切就緒！">
        <source></source>
        <translation>모든 준비가 끝났습니다!</translation>
    </message>
    <message id="在任何 App 按下 %1 開始錄音">
        <source></source>
        <translation>어떤 앱에서든 %1 키를 눌러 녹음 시작</translation>
    </message>
    <message id="再按一次結束，AI 自動潤飾並插入文字">
        <source></source>
        <translation>한 번 더 누르면 종료되고 AI가 자동으로 다듬어 텍스트를 입력합니다</translation>
    </message>
    <message id="螢幕錄製權限">
        <source></source>
        <translation>화면 기록 권한</translation>
    </message>
    <message id="可選 — 提升專有名詞辨識準確度">
        <source></source>
        <translation>선택 사항 — 고유명사 인식 정확도를 높입니다</translation>
    </message>
    <message id="麥克風待命">
        <source></source>
        <translation>마이크 대기</translation>
    </message>
    <message id="可選 — 保持麥克風連線以加速藍牙耳機的錄音反應，Menu Bar 會顯示此圖示（不會錄音或上傳）">
        <source></source>
        <translation>선택 사항 — 마이크 연결을 유지하여 블루투스 헤드셋의 녹음 반응을 빠르게 합니다. 트레이에 이 아이콘이 표시됩니다(녹음하거나 업로드하지 않음)</translation>
    </message>
    <message id="開始 / 停止錄音">
        <source></source>
        <translation>녹음 시작 / 중지</translation>
    </message>
    <message id="取消錄音">
        <source></source>
        <translation>녹음 취소</translation>
    </message>
    <message id="Vantu 用戶">
        <source></source>
        <translation>Vantu 사용자</translation>
    </message>
    <message id="已登入">
        <source></source>
        <translation>로그인됨</translation>
    </message>
    <message id="權限">
        <source></source>
        <translation>권한</translation>
    </message>
    <message id="快捷鍵">
        <source></source>
        <translation>단축키</translation>
    </message>
    <message id="音訊">
        <source></source>
        <translation>오디오</translation>
    </message>
    <message id="語音輸入">
        <source></source>
        <translation>음성 입력</translation>
    </message>
    <message id="外觀">
        <source></source>
        <translation>모양</translation>
    </message>
    <message id="一般">
        <source></source>
        <translation>일반</translation>
    </message>
    <message id="影響語音辨識與文字潤飾">
        <source></source>
        <translation>음성 인식과 텍스트 다듬기에 영향을 줍니다</translation>
    </message>
    <message id="選擇語音輸入使用的麥克風">
        <source></source>
        <translation>음성 입력에 사용할 마이크를 선택합니다</translation>
    </message>
    <message id="螢幕上下文">
        <source></source>
        <translation>화면 컨텍스트</translation>
    </message>
    <message id="錄音時擷取螢幕文字，幫助 AI 理解你在討論什麼">
        <source></source>
        <translation>녹음 중 화면의 텍스트를 가져와 AI가 대화 내용을 이해하도록 돕습니다</translation>
    </message>
    <message id="保持麥克風連線以加速藍牙耳機的錄音反應，Menu Bar 會顯示橘色麥克風圖示（不會錄音或上傳）">
        <source></source>
        <translation>마이크 연결을 유지해 블루투스 헤드셋의 녹음 반응을 빠르게 합니다. 메뉴 막대에 주황색 마이크 아이콘이 표시됩니다(녹음하거나 업로드하지 않음)</translation>
    </message>
    <message id="常駐顯示麥克風名稱">
        <source></source>
        <translation>마이크 이름 항상 표시</translation>
    </message>
    <message id="錄音時在膠囊上方常駐顯示目前麥克風">
        <source></source>
        <translation>녹음 중 캡슐 위에 현재 마이크를 항상 표시합니다</translation>
    </message>
    <message id="常駐顯示模式名稱">
        <source></source>
        <translation>모드 이름 항상 표시</translation>
    </message>
    <message id="錄音時在膠囊上方常駐顯示目前模式，可點擊切換">
        <source></source>
        <translation>녹음 중 캡슐 위에 현재 모드를 항상 표시하며, 클릭하여 전환할 수 있습니다</translation>
    </message>
    <message id="互動音效">
        <source></source>
        <translation>효과음</translation>
    </message>
    <message id="語音輸入開始和結束時播放提示音">
        <source></source>
        <translation>음성 입력을 시작하고 끝낼 때 알림음을 재생합니다</translation>
    </message>
    <message id="語音輸入時系統音量">
        <source></source>
        <translation>음성 입력 중 시스템 볼륨</translation>
    </message>
    <message id="語音輸入期間自動調整系統音量，避免干擾收音">
        <source></source>
        <translation>음성 입력 중 시스템 볼륨을 자동으로 조절해 녹음을 방해하지 않도록 합니다</translation>
    </message>
    <message id="不調整">
        <source></source>
        <translation>조정 안 함</translation>
    </message>
    <message id="低音量">
        <source></source>
        <translation>낮게</translation>
    </message>
    <message id="靜音">
        <source></source>
        <translation>음소거</translation>
    </message>
    <message id="保存錄音到歷史紀錄">
        <source></source>
        <translation>녹음을 기록에 저장</translation>
    </message>
    <message id="可在歷史紀錄中播放錄音和重新辨識，每段約 2-3 MB">
        <source></source>
        <translation>기록에서 녹음을 재생하고 다시 인식할 수 있습니다. 한 건에 약 2~3MB</translation>
    </message>
    <message id="歷史紀錄保留">
        <source></source>
        <translation>기록 보관 기간</translation>
    </message>
    <message id="超過期限的紀錄與錄音檔將在啟動時自動刪除">
        <source></source>
        <translation>기간이 지난 기록과 녹음 파일은 시작할 때 자동으로 삭제됩니다</translation>
    </message>
    <message id="30 天">
        <source></source>
        <translation>30일</translation>
    </message>
    <message id="60 天">
        <source></source>
        <translation>60일</translation>
    </message>
    <message id="90 天">
        <source></source>
        <translation>90일</translation>
    </message>
    <message id="登入時啟動">
        <source></source>
        <translation>로그인 시 실행</translation>
    </message>
    <message id="開機後自動在背景啟動 Vantu">
        <source></source>
        <translation>로그인하면 Vantu를 백그라운드에서 자동으로 실행합니다</translation>
    </message>
    <message id="輔助使用（文字插入）">
        <source></source>
        <translation>손쉬운 사용(텍스트 삽입)</translation>
    </message>
    <message id="螢幕錄製（螢幕上下文）">
        <source></source>
        <translation>화면 기록(화면 컨텍스트)</translation>
    </message>
    <message id="無法連線到更新伺服器">
        <source></source>
        <translation>업데이트 서버에 연결할 수 없습니다</translation>
    </message>
    <message id="更新資訊無效">
        <source></source>
        <translation>업데이트 정보가 올바르지 않습니다</translation>
    </message>
    <message id="更新檔案驗證失敗">
        <source></source>
        <translation>업데이트 파일 검증에 실패했습니다</translation>
    </message>
    <message id="這個副本不是安裝版本，不會安裝更新">
        <source></source>
        <translation>이 사본은 설치된 버전이 아니므로 업데이트를 설치하지 않습니다</translation>
    </message>
    <message id="這個版本沒有更新金鑰，不會安裝更新">
        <source></source>
        <translation>이 빌드에는 업데이트 키가 없으므로 업데이트를 설치하지 않습니다</translation>
    </message>
    <message id="無法安裝更新：%1">
        <source></source>
        <translation>업데이트를 설치할 수 없습니다: %1</translation>
    </message>
    <message id="要以 %1 登入 Vantu 嗎？">
        <source></source>
        <translation>%1(으)로 Vantu에 로그인하시겠습니까?</translation>
    </message>
    <message id="要完成 Vantu 的登入嗎？請只在您剛剛於瀏覽器中登入時才繼續。">
        <source></source>
        <translation>Vantu 로그인을 완료하시겠습니까? 방금 브라우저에서 로그인한 경우에만 계속하세요.</translation>
    </message>
    <message id="這份資料由較新版本的 Vantu 寫入，此版本無法開啟。資料維持原狀，請改用較新版本的 Vantu。">
        <source></source>
        <translation>이 데이터는 최신 버전의 Vantu에서 기록되어 이 버전에서는 열 수 없습니다. 데이터는 그대로 유지됩니다. 최신 버전의 Vantu를 사용하세요.</translation>
    </message>
    <message id="歷史記錄資料庫已損毀，已移至「%1」保存。Vantu 將以新的資料庫啟動。">
        <source></source>
        <translation>기록 데이터베이스가 손상되어 “%1”(으)로 따로 보관했습니다. Vantu는 새 데이터베이스로 시작합니다.</translation>
    </message>
    <message id="輔助技術">
        <source></source>
        <translation>보조 기술</translation>
    </message>
    <message id="URL 綁定的模式需要，開啟後請重新啟動瀏覽器">
        <source></source>
        <translation>URL 연결이 있는 모드에 필요하며, 켠 후 브라우저를 다시 시작해야 합니다</translation>
    </message>
    <message id="輔助技術（URL 綁定）">
        <source></source>
        <translation>보조 기술(URL 연결)</translation>
    </message>
    <message id="可選 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器">
        <source></source>
        <translation>선택 사항 — URL 연결이 있는 모드에 필요하며, 켠 후 브라우저를 다시 시작해야 합니다</translation>
    </message>
    <message id="輔助技術權限">
        <source></source>
        <translation>보조 기술 권한</translation>
    </message>
</context>
</TS>
