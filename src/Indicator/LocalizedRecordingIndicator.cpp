#include "Indicator/LocalizedRecordingIndicator.h"

#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Indicator/RecordingIndicatorView.h"

namespace vantu {

LocalizedRecordingIndicator::LocalizedRecordingIndicator(RecordingIndicatorViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , m_view(new RecordingIndicatorView(viewModel, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(m_view->sizeHint());
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            m_view->retranslate();
    });
}

LocalizedRecordingIndicator::~LocalizedRecordingIndicator() = default;

QSize LocalizedRecordingIndicator::sizeHint() const
{
    return m_view->sizeHint();
}

void LocalizedRecordingIndicator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
}

} // namespace vantu
