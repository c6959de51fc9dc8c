/*
 * Listens on localhost, and each socket's readyRead runs serve. serve waits for a whole request
 * head, then looks the path up in the routes set by route() and answers after the reply's delays,
 * or holds the socket open. requests and heads record each served request, and the replied and
 * dropped signals report how it ended.
 */
#include "support/TestWebServer.h"

#include <QTimer>

TestWebServer::TestWebServer(QObject *parent) : QObject(parent)
{
    // No port is given, so the system picks a free one, and url() reads it back from serverPort.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

TestWebServer::~TestWebServer()
{
    // Held sockets already deleted after disconnecting are null through QPointer and skipped.
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_held)) {
        if (socket)
            socket->abort();
    }
}

TestWebServer::Reply TestWebServer::page(const QByteArray &body)
{
    Reply reply;
    reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + body +
                 "</body></html>";
    return reply;
}

void TestWebServer::route(const QByteArray &path, const Reply &reply)
{
    m_routes.insert(path, reply);
}

QString TestWebServer::url(const QByteArray &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2")
        .arg(m_server.serverPort())
        .arg(QString::fromLatin1(path));
}

void TestWebServer::serve(QTcpSocket *socket)
{
    // serve runs on every readyRead, so "served" limits each connection to one request; later data
    // is ignored.
    if (socket->property("served").toBool())
        return;
    // A TLS handshake (an https address to this plain server) gets plain
    // text, as a misconfigured server answers: the handshake fails at once.
    if (socket->peek(1) == QByteArray(1, '\x16')) {
        socket->setProperty("served", true);
        socket->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // Served once the whole head has come.
    const QByteArray buffered = socket->peek(socket->bytesAvailable());
    const qsizetype headEnd = buffered.indexOf("\r\n\r\n");
    // The head is incomplete, so nothing is read and the bytes stay buffered for the next
    // readyRead to peek again.
    if (headEnd < 0)
        return;
    const QByteArray head = socket->read(headEnd + 4);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // A request line without a path leaves the socket unserved and not marked.
    if (requestLine.size() < 2)
        return;
    socket->setProperty("served", true);
    const QByteArray &path = requestLine.at(1);
    m_requests.append(path);
    m_heads.append(head);
    Reply reply;
    if (m_routes.contains(path)) {
        reply = m_routes.value(path);
    } else {
        reply.status = 404;
        reply.body = "<html><body><h1>Not Found</h1></body></html>";
    }
    bool loggedIn = false;
    // Header names match case-insensitively and the last Authorization line decides; login
    // "user:pw" expects "Basic dXNlcjpwdw==".
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "authorization")
            loggedIn = line.mid(colon + 1).trimmed() == "Basic " + reply.login.toBase64();
    }
    if (!reply.login.isEmpty() && !loggedIn) {
        reply.status = 401;
        reply.extraHeaders = "WWW-Authenticate: Basic realm=\"quillmoor-test\"\r\n";
        reply.body = "<html><body><h1>LOGIN REQUIRED</h1></body></html>";
    }
    // Held sockets are never closed here; the destructor aborts any still alive.
    if (!reply.answers || !reply.finishes)
        m_held.append(socket);
    // A disconnect before the body was written emits dropped, for replies that never answer and
    // for clients that leave during a delay.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket, path] {
        if (!socket->property("replied").toBool())
            emit dropped(path);
    });
    if (!reply.answers)
        return;
    // The timers are parented to the socket, so deleting the socket cancels a pending reply.
    QTimer::singleShot(reply.delayMs, socket, [this, socket, reply, path] {
        // Every status other than 200 gets the reason "Error".
        const QByteArray reason = reply.status == 200 ? "OK" : "Error";
        QByteArray header = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + reason +
                            "\r\nContent-Type: " + reply.contentType +
                            "\r\nCache-Control: no-store\r\n" + reply.extraHeaders;
        // Without Content-Length or Connection: close, a reply that does not finish gives the
        // client no way to tell the body has ended.
        if (reply.finishes)
            header += "Content-Length: " + QByteArray::number(reply.body.size()) +
                      "\r\nConnection: close\r\n";
        socket->write(header + "\r\n");
        socket->flush();
        QTimer::singleShot(reply.bodyDelayMs, socket, [this, socket, reply, path] {
            socket->write(reply.body);
            socket->flush();
            socket->setProperty("replied", true);
            emit replied(path);
            if (reply.finishes)
                socket->disconnectFromHost();
        });
    });
}
