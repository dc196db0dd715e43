#include "support/segundaestacao.h"

#include <QJsonArray>
#include <QTest>

namespace {

const StandinHttp::Headers Representacao{{"Prefer", "return=representation"}};

QJsonObject primeira(const StandinHttp::Reply& r) {
    const QJsonArray linhas = r.json().array();
    return linhas.isEmpty() ? QJsonObject() : linhas.first().toObject();
}

void exigir(bool ok, const StandinHttp::Reply& r, const char* passo) {
    if (!ok)
        QTest::qFail(qPrintable(QString("the other station's %1 failed: %2")
                                    .arg(QString::fromLatin1(passo), describe(r))),
                     __FILE__, __LINE__);
}

} // namespace

TSegundaEstacao::TSegundaEstacao(const QStringList& papeis) : m_sessao(papeis) {}

TSegundaEstacao::TSegundaEstacao(const QString& email, const QString& senha)
    : m_sessao(email, senha) {}

QJsonObject TSegundaEstacao::Altera(const QString& tabela, qint64 id, const QString& corpo) const {
    const StandinHttp::Reply r =
        m_sessao.call("PATCH", tabela + "?id=eq." + QString::number(id), corpo, Representacao);
    exigir(r.status == 200 && !primeira(r).isEmpty(), r, "change");
    return primeira(r);
}

QJsonObject TSegundaEstacao::Insere(const QString& tabela, const QString& corpo) const {
    const StandinHttp::Reply r = m_sessao.call("POST", tabela, corpo, Representacao);
    exigir(r.status == 201 && !primeira(r).isEmpty(), r, "insert");
    return primeira(r);
}

void TSegundaEstacao::Apaga(const QString& tabela, qint64 id) const {
    const StandinHttp::Reply r =
        m_sessao.call("DELETE", tabela + "?id=eq." + QString::number(id), {}, Representacao);
    exigir(r.status == 200 && !primeira(r).isEmpty(), r, "delete");
}

QJsonObject TSegundaEstacao::Le(const QString& tabela, qint64 id) const {
    const StandinHttp::Reply r =
        m_sessao.call("GET", tabela + "?select=*&id=eq." + QString::number(id));
    exigir(r.status == 200, r, "read");
    return primeira(r);
}
