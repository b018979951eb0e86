#include "Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace vantu::test {

QString saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(VANTU_SCREENSHOT_DIR);
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    return widget.grab().save(path, "PNG") ? path : QString();
}

} // namespace vantu::test
