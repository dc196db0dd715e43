#include "support/bancolocal.h"

#include "core/createlocaldatabase.h"
#include "core/runstate.h"
#include "core/signinstate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <stdexcept>

BancoLocal::BancoLocal() {
    folder = std::make_unique<SettingsFolder>("[Geral]\n");
    server = std::make_unique<WireFixture>();
    // The credentials its tests find on every request.
    signinstate::API_KEY = "anon-key";
    signinstate::TOKEN = "tok.en";
    server->criarDM();
    CreateLocalDataBase();
    server->requests.clear();
}

BancoLocal::~BancoLocal() {
    server.reset();
    ResetRunState();
}

QStringList BancoLocal::linhas(const QString& sql) const {
    return LinhasDoArquivo(QDir(folder->path()).filePath("localDB.db3"), sql);
}

QByteArray BancoLocal::procedimentos(int first, int count, const QString& updatedAt) {
    QByteArrayList rows;
    for (int id = first; id < first + count; ++id)
        rows << QString(R"({"id":%1,"plano_de_saude_tabela_id":7,"descricao":"Procedimento %1",)"
                        R"("ordem":%1,"valor":100.5,"faturar_guia":true,"ativo":true,)"
                        R"("updated_at":"%2"})")
                    .arg(id)
                    .arg(updatedAt)
                    .toUtf8();
    return '[' + rows.join(',') + ']';
}

QByteArray BancoLocal::resumo(const QList<qint64>& ids) {
    QByteArrayList textos;
    for (const qint64 id : ids)
        textos << QByteArray::number(id);
    return R"([{"plano_de_saude_tabela_id":7,"count":)" + QByteArray::number(ids.size()) +
           R"(,"ids":")" +
           QCryptographicHash::hash(textos.join(','), QCryptographicHash::Md5).toHex() + "\"}]";
}

QStringList LinhasDoArquivo(const QString& path, const QString& sql) {
    static int uso = 0;
    const QString nome = "leitura-" + QString::number(++uso);
    QStringList result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", nome);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot open " + path.toStdString());
        QSqlQuery query(db);
        if (!query.exec(sql))
            throw std::runtime_error("cannot run " + sql.toStdString());
        while (query.next()) {
            QStringList columns;
            for (int c = 0; c < query.record().count(); ++c)
                columns << (query.isNull(c) ? QString("NULL") : query.value(c).toString());
            result << columns.join('|');
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return result;
}
