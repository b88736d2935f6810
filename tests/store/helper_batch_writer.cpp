// Child process for the crash test: starts a batch and stalls inside it, after the journal and
// the first pair are on disk, until the parent kills it.
#include "app/JsonText.h"
#include "store/CashSourceSaver.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QThread>

namespace {
class StallingCashSource : public CashSourceSaver
{
public:
    QString markerPath;
    bool saveCashSource(const QString& key, const QJsonArray&) override
    {
        if (key == WebKeys::customers) {
            QFile marker(markerPath);
            marker.open(QIODevice::WriteOnly);
            marker.write("in batch");
            marker.close();
            for (;;)
                QThread::sleep(1);
        }
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    StallingCashSource cash;
    cash.markerPath = args.at(2);
    LocalStore store(args.at(1));
    store.setCashSourceSaver(&cash);
    const auto row = [](int id) { return QJsonArray{QJsonObject{{QStringLiteral("id"), id}}}; };
    store.webSaveBatch({{WebKeys::products, row(1)}, {WebKeys::customers, row(2)}, {WebKeys::sales, row(3)}});
    return 0;
}
