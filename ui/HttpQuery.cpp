#include "ui/HttpQuery.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <utility>

namespace {

// One manager per application, made with the first query and gone before the application is: one left
// behind would outlive Qt's network threads with its replies still pending.
QPointer<QNetworkAccessManager> manager;

const char* const abandoned = "kivoAbandoned";

} // namespace

void abandonHttpQueries() {
    if (!manager) {
        return;
    }
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>()) {
        // abort() still reports the reply finished; nobody waits for that answer any more
        reply->setProperty(abandoned, true);
        reply->abort();
    }
    delete manager;
}

void httpGet(const std::string& url, int timeoutMs, std::function<void(int status, std::string body)> done) {
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // runs first thing in the application's destructor, while its threads still run
        qRemovePostRoutine(abandonHttpQueries);
        qAddPostRoutine(abandonHttpQueries);
    }
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        if (reply->property(abandoned).toBool()) {
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        done(status.isValid() ? status.toInt() : httpConnectionFailed, body.toStdString());
    });
}
