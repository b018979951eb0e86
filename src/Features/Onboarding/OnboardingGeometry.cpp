#include "Features/Onboarding/OnboardingGeometry.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace vantu::OnboardingGeometry {

namespace {

// The most the content can use: its own maximum, and for content built of a layout whatever the
// layout's items allow (a page whose only flexible parts are capped spacers stops growing there).
QSize maximumSize(const QWidget& content)
{
    QSize result = content.maximumSize();
    if (const QLayout* layout = content.layout())
        result = result.boundedTo(layout->maximumSize());
    return result;
}

} // namespace

QSize preferredSize(const QWidget& content)
{
    QSize hint = content.sizeHint();
    if (!hint.isValid())
        hint = QSize(0, 0);
    return hint.expandedTo(content.minimumSize()).expandedTo(content.minimumSizeHint()).boundedTo(content.maximumSize());
}

QRect place(const QWidget& content, const QRect& area, Qt::Alignment alignment)
{
    const QSizePolicy policy = content.sizePolicy();
    const QSize preferred = preferredSize(content);
    const QSize most = maximumSize(content);

    int width = (policy.horizontalPolicy() & QSizePolicy::ExpandFlag) != 0 ? std::min(area.width(), most.width())
                                                                          : std::min(area.width(), preferred.width());
    width = std::max(width, content.minimumWidth());

    const int naturalHeight = content.hasHeightForWidth() ? std::max(content.heightForWidth(width), content.minimumHeight())
                                                          : preferred.height();
    int height = naturalHeight;
    if ((policy.verticalPolicy() & QSizePolicy::ExpandFlag) != 0)
        height = std::max(naturalHeight, std::min(area.height(), most.height()));

    const int x = (alignment & Qt::AlignHCenter) != 0 ? area.x() + (area.width() - width) / 2 : area.x();
    const int y = (alignment & Qt::AlignVCenter) != 0 ? area.y() + (area.height() - height) / 2 : area.y();
    return QRect(x, y, width, height);
}

} // namespace vantu::OnboardingGeometry
