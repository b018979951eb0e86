#include "Platform/Linux/LinuxCrashReporter.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Clock.h"
#include "Foundation/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <time.h>
#include <unistd.h>

VANTU_LOGGING_CATEGORY(lcCrashReporter, "CrashReporter")

namespace vantu {

// Text that the signal handler may read at any moment: writers (under the reporter's mutex) make
// `sequence` odd while they copy, the handler skips a text whose sequence is odd or changed. The
// handler may read the bytes while a writer changes them (it then discards what it read), so every
// byte is accessed atomically: release stores and acquire loads keep the copy inside the odd/even
// window without standalone fences, which is also what ThreadSanitizer can follow.
template <std::size_t N>
struct SignalText {
    using Byte = std::atomic_ref<char>;
    static_assert(Byte::is_always_lock_free, "the signal handler needs lock-free byte access");

    std::atomic<std::uint32_t> sequence{0};
    std::atomic<std::uint32_t> length{0};
    mutable char text[N];

    void store(const QByteArray& bytes)
    {
        const std::uint32_t before = sequence.load(std::memory_order_relaxed);
        sequence.store(before + 1, std::memory_order_relaxed);
        const std::size_t count = std::min<std::size_t>(std::size_t(bytes.size()), N);
        for (std::size_t i = 0; i < count; ++i)
            Byte(text[i]).store(bytes.at(qsizetype(i)), std::memory_order_release);
        length.store(std::uint32_t(count), std::memory_order_release);
        sequence.store(before + 2, std::memory_order_release);
    }

    // Copies a consistent version into `out` (N bytes); 0 when none could be had.
    std::size_t snapshot(char* out) const
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::uint32_t before = sequence.load(std::memory_order_acquire);
            if (before & 1u)
                continue;
            const std::size_t count = std::min<std::size_t>(length.load(std::memory_order_acquire), N);
            for (std::size_t i = 0; i < count; ++i)
                out[i] = Byte(text[i]).load(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) == before)
                return count;
        }
        return 0;
    }
};

struct CrashSignalState {
    static constexpr int slotCount = CrashReporter::maximumBreadcrumbs;
    static constexpr std::size_t headerBytes = 8192;
    SignalText<LinuxCrashReporter::maximumBreadcrumbBytes> ring[slotCount];
    std::atomic<std::uint64_t> added{0};
    SignalText<headerBytes> header;
    char directory[PATH_MAX] = {};
};

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr std::size_t alternateStackBytes = 128 * 1024;
constexpr int maximumUserFieldLength = 256;

std::atomic<CrashSignalState*> activeState{nullptr};
std::atomic<LinuxCrashReporter*> sessionOwner{nullptr};
struct sigaction previousActions[NSIG];
// 0: no fatal signal yet; 1: a thread is writing the report; 2: written.
std::atomic<int> reportProgress{0};

// ---- async-signal-safe helpers: no allocation, no locks, no stdio ----

class ReportWriter {
public:
    explicit ReportWriter(int fd) : m_fd(fd) {}
    ~ReportWriter() { flush(); }

    void append(const char* data, std::size_t length)
    {
        while (length > 0) {
            if (m_used == sizeof m_buffer)
                flush();
            const std::size_t count = std::min(length, sizeof m_buffer - m_used);
            std::memcpy(m_buffer + m_used, data, count);
            m_used += count;
            data += count;
            length -= count;
        }
    }
    void append(const char* text) { append(text, std::strlen(text)); }
    void appendNumber(long long value)
    {
        char digits[24];
        std::size_t count = 0;
        const bool negative = value < 0;
        unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value)
                                                : static_cast<unsigned long long>(value);
        do {
            digits[sizeof digits - 1 - count++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0);
        if (negative)
            digits[sizeof digits - 1 - count++] = '-';
        append(digits + sizeof digits - count, count);
    }
    void appendPadded(long long value, int width)
    {
        char digits[8];
        for (int i = width - 1; i >= 0; --i) {
            digits[i] = char('0' + value % 10);
            value /= 10;
        }
        append(digits, std::size_t(width));
    }
    void flush()
    {
        const char* data = m_buffer;
        std::size_t left = m_used;
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            data += written;
            left -= std::size_t(written);
        }
        m_used = 0;
    }

private:
    int m_fd;
    char m_buffer[4096];
    std::size_t m_used = 0;
};

// "2026-12-17T03:04:05.678Z" from the Unix time in milliseconds (days to civil date by arithmetic).
void appendIsoTime(ReportWriter& out, long long milliseconds)
{
    long long seconds = milliseconds / 1000;
    const long long millis = milliseconds % 1000;
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    out.appendPadded(year, 4);
    out.append("-");
    out.appendPadded(month, 2);
    out.append("-");
    out.appendPadded(day, 2);
    out.append("T");
    out.appendPadded(rest / 3600, 2);
    out.append(":");
    out.appendPadded(rest / 60 % 60, 2);
    out.append(":");
    out.appendPadded(rest % 60, 2);
    out.append(".");
    out.appendPadded(millis, 3);
    out.append("Z");
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    case SIGSYS:
        return "SIGSYS";
    default:
        return "UNKNOWN";
    }
}

void writeCrashReport(const CrashSignalState& state, int signal)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long milliseconds = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    const long long pid = getpid();

    // The path: "<directory>/crash-<ms>-<pid>.json".
    char path[PATH_MAX + 64];
    std::size_t used = 0;
    auto add = [&](const char* text, std::size_t length) {
        if (used + length < sizeof path) {
            std::memcpy(path + used, text, length);
            used += length;
        }
    };
    add(state.directory, strnlen(state.directory, sizeof state.directory));
    add("/crash-", 7);
    char number[48];
    auto addNumber = [&](long long value) {
        std::size_t count = 0;
        do {
            number[sizeof number - 1 - count++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0 && count < sizeof number);
        add(number + sizeof number - count, count);
    };
    addNumber(milliseconds);
    add("-", 1);
    addNumber(pid);
    add(".json", 5);
    path[used] = '\0';
    if (state.directory[0] == '\0')
        return;

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    {
        ReportWriter out(fd);
        out.append("{\"kind\":\"crash\",\"signal\":");
        out.appendNumber(signal);
        out.append(",\"signalName\":\"");
        out.append(signalName(signal));
        out.append("\",\"pid\":");
        out.appendNumber(pid);
        out.append(",\"timestamp\":\"");
        appendIsoTime(out, milliseconds);
        out.append("\"");

        char header[CrashSignalState::headerBytes];
        const std::size_t headerLength = state.header.snapshot(header);
        if (headerLength > 0) {
            out.append(",");
            out.append(header, headerLength);
        }

        out.append(",\"breadcrumbs\":[");
        const std::uint64_t added = state.added.load(std::memory_order_acquire);
        const std::uint64_t first = added > std::uint64_t(CrashSignalState::slotCount)
            ? added - CrashSignalState::slotCount
            : 0;
        bool separator = false;
        char crumb[LinuxCrashReporter::maximumBreadcrumbBytes];
        for (std::uint64_t i = first; i < added; ++i) {
            const std::size_t length = state.ring[i % CrashSignalState::slotCount].snapshot(crumb);
            if (length == 0)
                continue;
            if (separator)
                out.append(",");
            out.append(crumb, length);
            separator = true;
        }
        out.append("]}\n");
    }
    ::fsync(fd);
    ::close(fd);
}

void onFatalSignal(int signal, siginfo_t*, void*)
{
    const int savedErrno = errno;
    int expected = 0;
    if (reportProgress.compare_exchange_strong(expected, 1)) {
        if (const CrashSignalState* state = activeState.load(std::memory_order_acquire))
            writeCrashReport(*state, signal);
        reportProgress.store(2);
    } else {
        // Another thread is writing the report: let it finish before the process goes.
        for (int i = 0; i < 300 && reportProgress.load() == 1; ++i) {
            timespec pause{0, 10 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }

    // Hand the signal to what was there before (the default action, usually). The signal is
    // blocked while this handler runs, so it arrives as soon as the handler returns; a fault
    // that is not raised again by this also repeats at the faulting instruction.
    const struct sigaction& previous = previousActions[signal];
    if (!(previous.sa_flags & SA_SIGINFO) && (previous.sa_handler == SIG_IGN || previous.sa_handler == SIG_DFL)) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
    } else {
        sigaction(signal, &previous, nullptr);
    }
    raise(signal);
    errno = savedErrno;
}

void installAlternateStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return;
    // Kept for the life of the thread that started reporting (the process, in practice).
    static char* const memory = new char[alternateStackBytes];
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = alternateStackBytes;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
}

void installSignalHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        installAlternateStack();
        for (int signal : fatalSignals) {
            struct sigaction action {};
            action.sa_sigaction = onFatalSignal;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, &previousActions[signal]);
        }
    });
}

void endSessionAtExit()
{
    if (LinuxCrashReporter* owner = sessionOwner.load())
        owner->endSession();
}

QString limited(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    QString cut = text.left(length);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

QString isoNow()
{
    return Clock::shared().now().toUTC().toString(Qt::ISODateWithMs);
}

// Compact JSON of the breadcrumb, at most `maximum` bytes: over-long ones lose their data, then
// the end of their message (and of their category).
QByteArray formatBreadcrumb(QJsonObject& object, int maximum)
{
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (bytes.size() <= maximum)
        return bytes;
    object.remove(QStringLiteral("data"));
    object.insert(QStringLiteral("truncated"), true);
    bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    while (bytes.size() > maximum) {
        const QString message = object.value(QStringLiteral("message")).toString();
        const QString category = object.value(QStringLiteral("category")).toString();
        const bool cutMessage = message.size() >= category.size();
        const QString& field = cutMessage ? message : category;
        if (field.isEmpty())
            return QByteArray();
        // Keep the share of the field that fits (escapes may need another round).
        const qint64 fieldBytes = field.toUtf8().size();
        const qint64 keepBytes = std::max<qint64>(0, fieldBytes - (bytes.size() - maximum));
        qint64 keepCharacters = qint64(field.size()) * keepBytes / std::max<qint64>(1, fieldBytes);
        keepCharacters = std::min<qint64>(keepCharacters, field.size() - 1);
        object.insert(cutMessage ? QStringLiteral("message") : QStringLiteral("category"),
                      limited(field, int(keepCharacters)));
        bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    return bytes;
}

bool writePrivateFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    return file.commit();
}

} // namespace

LinuxCrashReporter::LinuxCrashReporter(QString reportDirectory)
    : m_state(std::make_unique<CrashSignalState>())
    , m_directory(std::move(reportDirectory))
{
}

LinuxCrashReporter::~LinuxCrashReporter()
{
    endSession();
    CrashSignalState* ours = m_state.get();
    activeState.compare_exchange_strong(ours, nullptr);
    LinuxCrashReporter* self = this;
    sessionOwner.compare_exchange_strong(self, nullptr);
}

void LinuxCrashReporter::start(const Options& options)
{
    QMutexLocker lock(&m_mutex);
    if (m_started)
        return;
    m_options = options;
    if (m_directory.isEmpty())
        m_directory = AppInfo::dataDirectory() + QStringLiteral("/crash");
    if (!AppInfo::ensurePrivateDirectory(m_directory))
        qCWarning(lcCrashReporter) << "Cannot create the crash report folder" << m_directory;

    const QByteArray directory = QFile::encodeName(m_directory);
    if (std::size_t(directory.size()) < sizeof m_state->directory)
        std::memcpy(m_state->directory, directory.constData(), std::size_t(directory.size()) + 1);
    else
        qCWarning(lcCrashReporter) << "The crash report folder's path is too long; crashes are not recorded";

    m_sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_sessionStarted = isoNow();
    if (m_options.enableAutoSessionTracking) {
        const QString sessionPath = m_directory + QStringLiteral("/session.json");
        QFile previous(sessionPath);
        if (previous.open(QIODevice::ReadOnly)) {
            const QJsonObject last = QJsonDocument::fromJson(previous.readAll()).object();
            if (last.value(QStringLiteral("status")).toString() == QStringLiteral("running")) {
                m_previousSessionAbnormal = true;
                qCWarning(lcCrashReporter) << "Previous session ended abnormally:"
                                           << last.value(QStringLiteral("id")).toString();
            }
        }
        QJsonObject session{{QStringLiteral("id"), m_sessionId},
                            {QStringLiteral("started"), m_sessionStarted},
                            {QStringLiteral("status"), QStringLiteral("running")}};
        if (m_options.releaseName)
            session.insert(QStringLiteral("release"), *m_options.releaseName);
        if (!writePrivateFile(sessionPath, QJsonDocument(session).toJson()))
            qCWarning(lcCrashReporter) << "Cannot write the session file" << sessionPath;
        static std::once_flag atExit;
        std::call_once(atExit, [] { std::atexit(endSessionAtExit); });
        sessionOwner.store(this);
    }

    m_started = true;
    updateHeaderLocked();
    installSignalHandlers();
    activeState.store(m_state.get(), std::memory_order_release);
    if (!m_options.endpoint.isEmpty())
        qCInfo(lcCrashReporter) << "Reports are kept in the crash report folder; this build does not send them";
    qCInfo(lcCrashReporter).noquote() << "Crash reporting started, release"
                                      << m_options.releaseName.value_or(QStringLiteral("(unset)"));
}

void LinuxCrashReporter::addBreadcrumb(const Breadcrumb& breadcrumb)
{
    QJsonObject object{
        {QStringLiteral("timestamp"),
         breadcrumb.timestamp.isValid() ? breadcrumb.timestamp.toUTC().toString(Qt::ISODateWithMs) : isoNow()},
        {QStringLiteral("level"), levelName(breadcrumb.level)},
        {QStringLiteral("category"), breadcrumb.category},
        {QStringLiteral("message"), breadcrumb.message},
    };
    if (!breadcrumb.data.isEmpty())
        object.insert(QStringLiteral("data"), QJsonObject::fromVariantMap(breadcrumb.data));
    const QByteArray bytes = formatBreadcrumb(object, maximumBreadcrumbBytes);
    if (bytes.isEmpty())
        return;

    QMutexLocker lock(&m_mutex);
    m_breadcrumbs.append(object);
    while (m_breadcrumbs.size() > maximumBreadcrumbs)
        m_breadcrumbs.removeFirst();
    const std::uint64_t index = m_state->added.load(std::memory_order_relaxed);
    m_state->ring[index % CrashSignalState::slotCount].store(bytes);
    m_state->added.store(index + 1, std::memory_order_release);
}

void LinuxCrashReporter::setUser(const std::optional<User>& user)
{
    QMutexLocker lock(&m_mutex);
    m_user = user;
    updateHeaderLocked();
}

void LinuxCrashReporter::capture(const CapturedError& error)
{
    QMutexLocker lock(&m_mutex);
    if (!m_started) {
        qCDebug(lcCrashReporter) << "Error captured before reporting started; dropped:" << error.type;
        return;
    }
    QJsonObject report = headerLocked();
    report.insert(QStringLiteral("kind"), QStringLiteral("error"));
    report.insert(QStringLiteral("pid"), qint64(QCoreApplication::applicationPid()));
    report.insert(QStringLiteral("timestamp"), isoNow());
    report.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("type"), error.type},
                                                      {QStringLiteral("description"), error.description}});
    if (!error.contextName.isEmpty()) {
        report.insert(QStringLiteral("contexts"),
                      QJsonObject{{error.contextName, QJsonObject::fromVariantMap(error.context)}});
    }
    QJsonArray crumbs;
    for (const QJsonObject& crumb : std::as_const(m_breadcrumbs))
        crumbs.append(crumb);
    report.insert(QStringLiteral("breadcrumbs"), crumbs);

    const QString path = QStringLiteral("%1/error-%2-%3-%4.json")
                             .arg(m_directory)
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(QCoreApplication::applicationPid())
                             .arg(++m_capturedErrors);
    if (!writePrivateFile(path, QJsonDocument(report).toJson()))
        qCWarning(lcCrashReporter) << "Cannot write the error report" << path;
    qCInfo(lcCrashReporter).noquote() << "Captured error" << error.type << "context" << error.contextName;
}

bool LinuxCrashReporter::isStarted() const
{
    QMutexLocker lock(&m_mutex);
    return m_started;
}

QString LinuxCrashReporter::reportDirectory() const
{
    QMutexLocker lock(&m_mutex);
    return m_directory;
}

QString LinuxCrashReporter::sessionId() const
{
    QMutexLocker lock(&m_mutex);
    return m_sessionId;
}

bool LinuxCrashReporter::previousSessionEndedAbnormally() const
{
    QMutexLocker lock(&m_mutex);
    return m_previousSessionAbnormal;
}

void LinuxCrashReporter::endSession()
{
    QMutexLocker lock(&m_mutex);
    if (!m_started || m_sessionEnded || !m_options.enableAutoSessionTracking)
        return;
    m_sessionEnded = true;
    QJsonObject session{{QStringLiteral("id"), m_sessionId},
                        {QStringLiteral("started"), m_sessionStarted},
                        {QStringLiteral("ended"), isoNow()},
                        {QStringLiteral("status"), QStringLiteral("exited")}};
    if (m_options.releaseName)
        session.insert(QStringLiteral("release"), *m_options.releaseName);
    writePrivateFile(m_directory + QStringLiteral("/session.json"), QJsonDocument(session).toJson());
}

QList<QJsonObject> LinuxCrashReporter::breadcrumbs() const
{
    QMutexLocker lock(&m_mutex);
    return m_breadcrumbs;
}

QJsonObject LinuxCrashReporter::headerLocked() const
{
    QJsonObject header;
    header.insert(QStringLiteral("release"),
                  m_options.releaseName ? QJsonValue(limited(*m_options.releaseName, maximumUserFieldLength))
                                        : QJsonValue(QJsonValue::Null));
    if (!m_sessionId.isEmpty()) {
        header.insert(QStringLiteral("session"), QJsonObject{{QStringLiteral("id"), m_sessionId},
                                                             {QStringLiteral("started"), m_sessionStarted}});
    }
    if (m_user) {
        QJsonObject user;
        if (m_user->email)
            user.insert(QStringLiteral("email"), limited(*m_user->email, maximumUserFieldLength));
        if (m_user->username)
            user.insert(QStringLiteral("username"), limited(*m_user->username, maximumUserFieldLength));
        header.insert(QStringLiteral("user"), user);
    } else {
        header.insert(QStringLiteral("user"), QJsonValue(QJsonValue::Null));
    }
    return header;
}

void LinuxCrashReporter::updateHeaderLocked()
{
    // The header goes into the crash report as members of its top-level object: drop the braces.
    QByteArray bytes = QJsonDocument(headerLocked()).toJson(QJsonDocument::Compact);
    bytes = bytes.mid(1, bytes.size() - 2);
    if (std::size_t(bytes.size()) > CrashSignalState::headerBytes)
        bytes.clear();
    m_state->header.store(bytes);
}

} // namespace vantu
