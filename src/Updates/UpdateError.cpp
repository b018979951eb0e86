#include "Updates/UpdateError.h"

#include "Localization/Localized.h"

namespace vantu {

UpdateError::UpdateError(QString description) : VantuError(std::move(description)) {}

UpdateError UpdateError::connectionFailed()
{
    return UpdateError(localized("無法連線到更新伺服器"));
}

UpdateError UpdateError::invalidFeed()
{
    return UpdateError(localized("更新資訊無效"));
}

UpdateError UpdateError::verificationFailed()
{
    return UpdateError(localized("更新檔案驗證失敗"));
}

UpdateError UpdateError::notInstalledCopy()
{
    return UpdateError(localized("這個副本不是安裝版本，不會安裝更新"));
}

UpdateError UpdateError::noUpdateKey()
{
    return UpdateError(localized("這個版本沒有更新金鑰，不會安裝更新"));
}

UpdateError UpdateError::installFailed(const QString& reason)
{
    return UpdateError(localized("無法安裝更新：%1").arg(reason));
}

UpdateError UpdateError::noUpdate()
{
    return UpdateError(QStringLiteral("No update is available"));
}

} // namespace vantu
