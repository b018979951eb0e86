// vantu-fake-service: the fake service on the command line, for trying the app or a client by hand.
//
//   vantu-fake-service [--port N] [--token T] [--routes routes.json]
//
// routes.json is an array of scripted answers:
//   [{"method": "POST", "path": "/api/v1/x", "status": 200, "headers": {"Content-Type": "application/json"},
//     "body": "{\"ok\":true}", "delayMs": 0, "behaviour": "answer" | "hang" | "drop", "dropAfterBytes": 10}]
// Prints the base URL on stdout, then one line per request on stderr. Stops on Ctrl+C.
#include "FakeService/FakeService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

using vantu::test::FakeResponse;
using vantu::test::FakeService;
using vantu::test::RecordedRequest;

namespace {

bool loadRoutes(FakeService& service, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isArray()) {
        std::fprintf(stderr, "%s: expected a JSON array of routes (%s)\n", qPrintable(path),
                     qPrintable(error.errorString()));
        return false;
    }
    for (const QJsonValue& value : document.array()) {
        const QJsonObject route = value.toObject();
        const QByteArray method = route.value("method").toString("GET").toUtf8();
        const QString routePath = route.value("path").toString();
        if (routePath.isEmpty()) {
            std::fprintf(stderr, "%s: a route has no path\n", qPrintable(path));
            return false;
        }
        FakeResponse response;
        response.status = route.value("status").toInt(200);
        const QJsonObject headers = route.value("headers").toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            response.headers.append({it.key().toUtf8(), it.value().toString().toUtf8()});
        response.body = route.value("body").toString().toUtf8();
        response.delay = std::chrono::milliseconds(route.value("delayMs").toInt(0));
        const QString behaviour = route.value("behaviour").toString("answer");
        if (behaviour == "hang") {
            response.behaviour = FakeResponse::Behaviour::hang;
        } else if (behaviour == "drop") {
            response.behaviour = FakeResponse::Behaviour::drop;
            response.dropAfterBytes = route.value("dropAfterBytes").toInt(0);
        } else if (behaviour != "answer") {
            std::fprintf(stderr, "%s: unknown behaviour \"%s\"\n", qPrintable(path), qPrintable(behaviour));
            return false;
        }
        service.route(method, routePath, response);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A loopback stand-in of the service's HTTP API."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default: any free one)."),
                      QStringLiteral("port"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("token"), QStringLiteral("Bearer token every request must carry."),
                      QStringLiteral("token")});
    parser.addOption({QStringLiteral("routes"), QStringLiteral("JSON file of scripted answers."),
                      QStringLiteral("file")});
    parser.process(app);

    FakeService service;
    if (parser.isSet("routes") && !loadRoutes(service, parser.value("routes")))
        return 2;
    if (parser.isSet("token"))
        service.setBearerToken(parser.value("token").toUtf8());
    bool portOk = false;
    const uint port = parser.value("port").toUInt(&portOk);
    if (!portOk || port > 65535 || !service.start(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value("port")));
        return 1;
    }
    QObject::connect(&service, &FakeService::requestReceived, [](const RecordedRequest& request) {
        std::fprintf(stderr, "%s %s (%lld bytes)\n", request.method.constData(), request.rawTarget.constData(),
                     static_cast<long long>(request.body.size()));
    });
    std::printf("%s\n", qPrintable(service.baseUrl().toString()));
    std::fflush(stdout);
    return app.exec();
}
