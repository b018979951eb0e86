#pragma once

#include <QWidget>

namespace vantu {

class RecordingIndicatorView;
class RecordingIndicatorViewModel;

// The indicator view in the language of the "speechLanguage" setting rather than the system's: it
// holds the view, filling itself with it, and has it look its texts up again as soon as the setting
// changes. This is what the indicator window hosts.
class LocalizedRecordingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LocalizedRecordingIndicator(RecordingIndicatorViewModel* viewModel, QWidget* parent = nullptr);
    ~LocalizedRecordingIndicator() override;

    RecordingIndicatorView* view() const { return m_view; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RecordingIndicatorView* m_view;
};

} // namespace vantu
