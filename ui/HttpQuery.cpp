#include "ui/HttpQuery.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <utility>

void httpGet(const std::string& url, int timeoutMs, std::function<void(int status, std::string body)> done) {
    // never destroyed: replies may still be under way when the UI ends
    static QNetworkAccessManager* manager = new QNetworkAccessManager;
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        done(status.isValid() ? status.toInt() : httpConnectionFailed, body.toStdString());
    });
}
