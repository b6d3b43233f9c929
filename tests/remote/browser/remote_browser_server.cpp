// SPDX-License-Identifier: GPL-3.0-or-later
// The web remote served on the loopback interface for the browser tests: a
// session on an in-process fake line, the hub and the server. Prints one line,
// "URL CODE", then serves until it is ended.

#include "FakeSerialLine.h"
#include "remote/RemoteAccess.h"
#include "remote/RemoteHub.h"
#include "remote/RemoteServer.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace sorvane;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AppState state;
    DeviceLink link(state, test::FakeLineFactory(std::make_shared<test::FakeLineControl>()));
    Session session(state, link);
    RemoteAccess access;
    RemoteHub hub(session);
    RemoteServer server(hub, access);
    QString reason;
    if (!server.start(QHostAddress::LocalHost, 0, &reason)) {
        std::fprintf(stderr, "cannot serve: %s\n", qPrintable(reason));
        return 1;
    }
    QTextStream(stdout) << server.urls().value(0) << ' ' << access.code() << Qt::endl;
    return app.exec();
}
