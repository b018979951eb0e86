// A small application for the desktop tests: a window with an address field, a line edit and a
// button, driven by line commands on standard input and answering on standard output.
//
//   --field-depth N     nest the address field N containers below the window (default 2)
//   --lines A B         show two large lines of text instead of the form (screen text tests)
//   --size WxH          window size
//   --blank             an empty window
//   --title T           window title
//
// Commands: "text" (the line edit's text, base64), "clear", "focus edit|button|address",
// "address <base64>", "copy <base64 text> <base64 html>", "clearclipboard", "clipboard" (every
// format, base64), "keys" (the key chords received), "keylog" (every key press and release received,
// modifiers included, by X keycode: "+37" pressed, "*37" pressed again by auto-repeat, "-37"
// released; comma-separated, oldest first; the log starts afresh), "block" (freezes the GUI thread until the
// line "unblock" arrives, a minute at most; answered "block" before and "unblock" after), "quit".
// Every command is answered by one line that starts with its name.
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

QString b64(const QByteArray& data)
{
    return QString::fromLatin1(data.toBase64());
}

void reply(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class KeyRecorder : public QObject {
public:
    QStringList chords;
    QStringList keyLog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            // Once per event: where it is delivered first, not again as it travels to the parents.
            QWidget* receiver = QApplication::focusWidget();
            auto* key = static_cast<QKeyEvent*>(event);
            if (receiver ? watched == receiver : watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
                const QString code = QString::number(key->nativeScanCode());
                if (event->type() == QEvent::KeyPress)
                    keyLog << (key->isAutoRepeat() ? u'*' : u'+') + code;
                else if (!key->isAutoRepeat())
                    keyLog << u'-' + code;
            }
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Shift && key->key() != Qt::Key_Control && key->key() != Qt::Key_Alt
                && key->key() != Qt::Key_Meta && !key->isAutoRepeat() && watched == QApplication::focusWidget())
                chords << QKeySequence(key->keyCombination()).toString(QKeySequence::PortableText);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int fieldDepth = 2;
    bool blank = false;
    QStringList lines;
    QSize size(640, 320);
    QString title = QStringLiteral("Vantu desktop test");
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--field-depth") && i + 1 < args.size())
            fieldDepth = args[++i].toInt();
        else if (args[i] == QStringLiteral("--blank"))
            blank = true;
        else if (args[i] == QStringLiteral("--lines") && i + 2 < args.size())
            lines = {args[i + 1], args[i + 2]}, i += 2;
        else if (args[i] == QStringLiteral("--size") && i + 1 < args.size()) {
            const QStringList parts = args[++i].split(u'x');
            size = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        } else if (args[i] == QStringLiteral("--title") && i + 1 < args.size())
            title = args[++i];
    }

    QWidget window;
    window.setWindowTitle(title);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(palette);
    auto* layout = new QVBoxLayout(&window);
    QLineEdit* address = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    if (blank) {
        window.setMinimumSize(1, 1);
    } else if (!lines.isEmpty()) {
        for (const QString& text : lines) {
            auto* label = new QLabel(text);
            QFont font = label->font();
            font.setPixelSize(40);
            label->setFont(font);
            layout->addWidget(label);
        }
    } else {
        // The address field sits `fieldDepth` levels below the window in the accessibility tree.
        QBoxLayout* containerLayout = layout;
        for (int level = 1; level < fieldDepth; ++level) {
            auto* inner = new QWidget;
            inner->setAccessibleName(QStringLiteral("container %1").arg(level));
            containerLayout->addWidget(inner);
            containerLayout = new QVBoxLayout(inner);
            containerLayout->setContentsMargins(0, 0, 0, 0);
        }
        address = new QLineEdit;
        address->setAccessibleName(QStringLiteral("Address"));
        containerLayout->addWidget(address);
        edit = new QLineEdit;
        edit->setAccessibleName(QStringLiteral("Edit"));
        layout->addWidget(edit);
        button = new QPushButton(QStringLiteral("Button"));
        layout->addWidget(button);
    }
    window.resize(size);
    window.show();
    if (edit)
        edit->setFocus();

    KeyRecorder recorder;
    app.installEventFilter(&recorder);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, count);
        qsizetype newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QStringList words = QString::fromUtf8(pending.left(newline)).split(u' ', Qt::SkipEmptyParts);
            pending.remove(0, newline + 1);
            const QString command = words.value(0);
            if (command == QStringLiteral("text")) {
                reply(QStringLiteral("text ") + b64(edit ? edit->text().toUtf8() : QByteArray()));
            } else if (command == QStringLiteral("clear")) {
                if (edit)
                    edit->clear();
                reply(QStringLiteral("clear"));
            } else if (command == QStringLiteral("focus")) {
                window.activateWindow();
                window.raise();
                QWidget* target = words.value(1) == QStringLiteral("button") ? static_cast<QWidget*>(button)
                    : words.value(1) == QStringLiteral("address")             ? static_cast<QWidget*>(address)
                                                                               : static_cast<QWidget*>(edit);
                if (target)
                    target->setFocus();
                reply(QStringLiteral("focus"));
            } else if (command == QStringLiteral("address")) {
                if (address)
                    address->setText(QString::fromUtf8(QByteArray::fromBase64(words.value(1).toLatin1())));
                reply(QStringLiteral("address"));
            } else if (command == QStringLiteral("copy")) {
                auto* data = new QMimeData;
                data->setText(QString::fromUtf8(QByteArray::fromBase64(words.value(1).toLatin1())));
                data->setHtml(QString::fromUtf8(QByteArray::fromBase64(words.value(2).toLatin1())));
                QGuiApplication::clipboard()->setMimeData(data);
                reply(QStringLiteral("copy"));
            } else if (command == QStringLiteral("clearclipboard")) {
                QGuiApplication::clipboard()->clear();
                reply(QStringLiteral("clearclipboard"));
            } else if (command == QStringLiteral("clipboard")) {
                const QMimeData* data = QGuiApplication::clipboard()->mimeData();
                QStringList parts{QStringLiteral("clipboard")};
                if (data) {
                    for (const QString& format : data->formats())
                        parts << format + u'=' + b64(data->data(format));
                }
                reply(parts.join(u' '));
            } else if (command == QStringLiteral("keys")) {
                reply(QStringLiteral("keys ") + recorder.chords.join(u','));
                recorder.chords.clear();
            } else if (command == QStringLiteral("keylog")) {
                reply(QStringLiteral("keylog ") + recorder.keyLog.join(u','));
                recorder.keyLog.clear();
            } else if (command == QStringLiteral("block")) {
                reply(QStringLiteral("block"));
                // Frozen: no event is processed until the test lets go.
                const QByteArray release("unblock\n");
                QDeadlineTimer guard(std::chrono::minutes(1));
                while (!pending.contains(release) && !guard.hasExpired()) {
                    pollfd readable{STDIN_FILENO, POLLIN, 0};
                    if (::poll(&readable, 1, int(std::max<qint64>(1, guard.remainingTime()))) <= 0)
                        continue;
                    const ssize_t more = ::read(STDIN_FILENO, buffer, sizeof buffer);
                    if (more <= 0)
                        break;
                    pending.append(buffer, more);
                }
                if (const qsizetype at = pending.indexOf(release); at >= 0)
                    pending.remove(at, release.size());
                reply(QStringLiteral("unblock"));
            } else if (command == QStringLiteral("quit")) {
                reply(QStringLiteral("quit"));
                app.quit();
            } else {
                reply(QStringLiteral("unknown ") + command);
            }
        }
    });
    reply(QStringLiteral("ready %1").arg(window.winId()));
    return app.exec();
}
