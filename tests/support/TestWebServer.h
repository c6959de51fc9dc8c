#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A web server on 127.0.0.1 for the tests and benchmarks: each path is
// served as its reply says, including the ways real servers misbehave. It
// speaks no TLS: an https address to it fails its handshake at once.
class TestWebServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        // More header lines, each ending in "\r\n".
        QByteArray extraHeaders;
        int delayMs = 0;
        // The body follows the headers this much later.
        int bodyDelayMs = 0;
        // false: takes the request and never answers.
        bool answers = true;
        // false: sends the headers and the body, then keeps the connection
        // open without ever finishing the document.
        bool finishes = true;
        // "user:password": asked for with HTTP basic authentication, 401 until given.
        QByteArray login;
    };

    explicit TestWebServer(QObject *parent = nullptr);
    ~TestWebServer() override;

    void route(const QByteArray &path, const Reply &reply);
    QString url(const QByteArray &path) const;
    // Paths asked for, in order.
    QList<QByteArray> requests() const { return m_requests; }
    // The head (request line and header lines) of each request, in order.
    QList<QByteArray> heads() const { return m_heads; }

    static Reply page(const QByteArray &body);

signals:
    // A reply for the path has been written out.
    void replied(const QByteArray &path);
    // The client closed the connection before the reply was written out.
    void dropped(const QByteArray &path);

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_routes;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_heads;
    QList<QPointer<QTcpSocket>> m_held;
};
