// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A headless Chromium driven over its DevTools protocol, for tests of the web
// remote in a real browser. Calls wait in a nested event loop, so the program
// under test (its server, its bus) keeps running in the same process while
// the browser works. Pages opened in their own browser context keep their own
// cookies, as two phones would.

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <map>
#include <optional>

namespace sorvane::test
{

// Owns a temporary browser profile, the Chromium process and one DevTools WebSocket. start must
// succeed before any page call. Each call sends a request with a fresh id and waits in a nested
// loop until received stores the answer under that id.
class CdpBrowser
{
public:
    CdpBrowser() = default;
    // Copying is deleted because the object owns a process and a socket. Also, the handler
    // connected in start captures this.
    CdpBrowser(const CdpBrowser&) = delete;
    CdpBrowser& operator=(const CdpBrowser&) = delete;
    // stop can be called even if start failed or was never run: with no connection and no running
    // process, it only aborts the socket.
    ~CdpBrowser() { stop(); }

    // Fixed paths are tried first and PATH only after them. The result is empty when no Chromium
    // is found, and start reports that case.
    static QString Executable()
    {
        // Debian's launcher script adds flags of its own; the binary takes ours as given.
        for (const char* path : {"/usr/lib/chromium/chromium", "/usr/bin/chromium"})
            if (QFile::exists(QString::fromLatin1(path)))
                return QString::fromLatin1(path);
        return QStandardPaths::findExecutable(QStringLiteral("chromium"));
    }

    // On failure, start writes a reason into *why and returns false, so why must not be null. The
    // steps run in order: launch, wait for the port file, then open the socket.
    bool start(QString* why)
    {
        const QString program = Executable();
        if (program.isEmpty()) {
            *why = QStringLiteral("chromium is not installed");
            return false;
        }
        process_.setProgram(program);
        // With port 0 the browser picks a free debugging port. It writes that port to
        // DevToolsActivePort in the user-data dir, and because the profile is the temporary
        // directory, that is where start looks.
        process_.setArguments({QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                               QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                               QStringLiteral("--disable-extensions"),
                               QStringLiteral("--disable-background-networking"),
                               QStringLiteral("--remote-debugging-port=0"),
                               QStringLiteral("--user-data-dir=") + profile_.path(),
                               QStringLiteral("about:blank")});
        // Chromium's errors go to the test's own stderr, while its ordinary output is thrown away.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start();
        if (!process_.waitForStarted(10000)) {
            *why = QStringLiteral("chromium did not start: ") + process_.errorString();
            return false;
        }
        // The browser writes its DevTools port and path once it listens.
        const QString portFile = profile_.filePath(QStringLiteral("DevToolsActivePort"));
        QStringList lines;
        // Polls every 100 ms for up to 60 s until the file has two non-empty lines: the port
        // first, then the socket path.
        for (int waited = 0; waited < 60000 && lines.size() < 2; waited += 100) {
            wait(100);
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly))
                lines = QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        if (lines.size() < 2) {
            *why = QStringLiteral("chromium did not open its DevTools port");
            return false;
        }
        // The handler is connected before the socket opens, so no answer can arrive before it is
        // in place.
        QObject::connect(&socket_, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { received(text); });
        QEventLoop loop;
        QObject::connect(&socket_, &QWebSocket::connected, &loop, &QEventLoop::quit);
        // The loop ends either on connect or after 20 s. The state check below tells which of the
        // two happened.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        socket_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(lines[0], lines[1])));
        loop.exec();
        if (socket_.state() != QAbstractSocket::ConnectedState) {
            *why = QStringLiteral("could not reach chromium's DevTools socket");
            return false;
        }
        return true;
    }

    // Asks the browser to close itself when connected. It then gives the process 5 s to exit
    // before killing it.
    void stop()
    {
        if (socket_.state() == QAbstractSocket::ConnectedState)
            call(QStringLiteral("Browser.close"), {}, {}, 5000);
        socket_.abort();
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Opens the URL in a new tab of a browser context of its own (its own
    // cookies), sized as the screen given. Returns the page's session, empty
    // on failure.
    QString openPage(const QString& url, int width = 390, int height = 844, bool mobile = true)
    {
        // Each page gets a browser context of its own, so cookies are not shared between pages.
        const auto context = call(QStringLiteral("Target.createBrowserContext"), {});
        if (!context)
            return {};
        const auto target = call(QStringLiteral("Target.createTarget"),
                                 {{QStringLiteral("url"), QStringLiteral("about:blank")},
                                  {QStringLiteral("browserContextId"),
                                   context->value(QStringLiteral("browserContextId"))}});
        if (!target)
            return {};
        // flatten makes the page's commands travel over the same browser socket, tagged with the
        // sessionId returned here.
        const auto attached = call(QStringLiteral("Target.attachToTarget"),
                                   {{QStringLiteral("targetId"), target->value(QStringLiteral("targetId"))},
                                    {QStringLiteral("flatten"), true}});
        if (!attached)
            return {};
        const QString page = attached->value(QStringLiteral("sessionId")).toString();
        // The size is set before navigating, so the page loads at the emulated screen size.
        resize(page, width, height, mobile);
        call(QStringLiteral("Page.enable"), {}, page);
        navigate(page, url);
        return page;
    }

    void resize(const QString& page, int width, int height, bool mobile)
    {
        call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
             {{QStringLiteral("width"), width},
              {QStringLiteral("height"), height},
              {QStringLiteral("deviceScaleFactor"), 1},
              {QStringLiteral("mobile"), mobile}},
             page);
    }

    void navigate(const QString& page, const QString& url)
    {
        call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}, page);
        // The outcome of the wait is not returned. A page that never completes simply costs the
        // full 15 s.
        waitFor(page, QStringLiteral("document.readyState === 'complete'"));
    }

    // The value of a JavaScript expression in the page (promises awaited);
    // nothing when it threw or the browser did not answer.
    std::optional<QJsonValue> eval(const QString& page, const QString& expression)
    {
        // returnByValue makes the answer carry the JSON value itself; awaitPromise resolves a
        // promise before answering.
        const auto result = call(QStringLiteral("Runtime.evaluate"),
                                 {{QStringLiteral("expression"), expression},
                                  {QStringLiteral("awaitPromise"), true},
                                  {QStringLiteral("returnByValue"), true}},
                                 page);
        if (!result || result->contains(QStringLiteral("exceptionDetails"))) {
            // When the expression threw, the whole answer, including exceptionDetails, is kept for
            // lastError.
            if (result)
                lastError_ = QString::fromUtf8(QJsonDocument(*result).toJson(QJsonDocument::Compact));
            return std::nullopt;
        }
        // An expression that yields undefined has no "value" field, so an undefined QJsonValue is
        // returned rather than nothing.
        return result->value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
    }

    // Waits until the expression is true in the page; false after the time.
    bool waitFor(const QString& page, const QString& condition, int timeoutMs = 15000)
    {
        // Each eval may itself wait up to 20 s for an answer, so the total time can exceed
        // timeoutMs.
        for (int waited = 0; waited <= timeoutMs; waited += 50) {
            const auto value = eval(page, condition);
            if (value && value->toBool())
                return true;
            wait(50);
        }
        return false;
    }

    QByteArray screenshot(const QString& page)
    {
        const auto shot = call(QStringLiteral("Page.captureScreenshot"),
                               {{QStringLiteral("format"), QStringLiteral("png")}}, page);
        // The PNG comes base64-encoded in "data". A failed call gives an empty array.
        return shot ? QByteArray::fromBase64(shot->value(QStringLiteral("data")).toString().toLatin1())
                    : QByteArray();
    }

    QString lastError() const { return lastError_; }

    // The nested event loop keeps the process's own servers and timers running while the test
    // waits.
    static void wait(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params,
                                    const QString& page = {}, int timeoutMs = 20000)
    {
        // Ids start at 1 and only ever grow, so each request's answer can be matched by its id.
        const int id = ++lastId_;
        QJsonObject message{{QStringLiteral("id"), id},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
        if (!page.isEmpty())
            message.insert(QStringLiteral("sessionId"), page);
        socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        QEventLoop loop;
        // waiting_ lets received stop this loop as soon as an answer arrives.
        waiting_ = &loop;
        // The timer is tied to loop, so it is dropped if the loop is gone before it fires.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        while (!answers_.count(id)) {
            loop.exec();
            if (!answers_.count(id))
                break; // timed out
        }
        // Cleared before returning, so a later message never quits a loop that no longer exists.
        waiting_ = nullptr;
        const auto found = answers_.find(id);
        if (found == answers_.end()) {
            lastError_ = method + QStringLiteral(": no answer");
            return std::nullopt;
        }
        const QJsonObject answer = found->second;
        // Taken answers are removed, so answers_ only holds answers that no one has collected yet.
        answers_.erase(found);
        if (answer.contains(QStringLiteral("error"))) {
            lastError_ = method + QStringLiteral(": ") +
                         QString::fromUtf8(QJsonDocument(answer.value(QStringLiteral("error")).toObject())
                                               .toJson(QJsonDocument::Compact));
            return std::nullopt;
        }
        return answer.value(QStringLiteral("result")).toObject();
    }

    // Messages without an id are protocol events and are ignored. Answers are stored even when no
    // call is waiting for them.
    void received(const QString& text)
    {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (!message.contains(QStringLiteral("id")))
            return; // an event
        answers_[message.value(QStringLiteral("id")).toInt()] = message;
        if (waiting_)
            waiting_->quit();
    }

    // Members are destroyed in reverse order, so the profile directory is removed only after the
    // process and socket objects are gone.
    QTemporaryDir profile_;
    QProcess process_;
    QWebSocket socket_;
    int lastId_ = 0;
    std::map<int, QJsonObject> answers_;
    // Non-null only while call is waiting for an answer.
    QEventLoop* waiting_ = nullptr;
    QString lastError_;
};

} // namespace sorvane::test
