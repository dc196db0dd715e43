#include "core/copiarprocedimentosdatabela.h"

#include "core/copiarpaginas.h"
#include "core/copiarplanodesaude.h"
#include "core/transacaolocal.h"

#include <QCryptographicHash>

namespace {

QString ondeDaTabela(const QString& tabela) {
    return tabela.isEmpty() ? "plano_de_saude_tabela_id is null" : "plano_de_saude_tabela_id = :t";
}

QVariantMap valoresDaTabela(const QString& tabela) {
    return tabela.isEmpty() ? QVariantMap() : QVariantMap{{"t", tabela.toLongLong()}};
}

} // namespace

QString IdsDosProcedimentosLocais(const QString& tabela) {
    QSqlQuery linhas =
        TTransacaoLocal::selecionar("select id from plano_de_saude_procedimentos where " +
                                        ondeDaTabela(tabela) + " order by id",
                                    valoresDaTabela(tabela));
    QCryptographicHash md5(QCryptographicHash::Md5);
    for (bool primeira = true; linhas.next(); primeira = false) {
        if (!primeira)
            md5.addData(",");
        md5.addData(QByteArray::number(linhas.value(0).toLongLong()));
    }
    return QString::fromLatin1(md5.result().toHex());
}

void ApagarProcedimentosDaTabela(const QString& tabela) {
    TTransacaoLocal::executar("delete from plano_de_saude_procedimentos where " +
                                  ondeDaTabela(tabela),
                              valoresDaTabela(tabela));
    RecontarProcedimentos({tabela});
}

bool CopiarProcedimentosDaTabela(const QString& tabela, const QString& texto) {
    ApagarProcedimentosDaTabela(tabela);
    const QString filtro = tabela.isEmpty() ? "plano_de_saude_tabela_id=is.null"
                                            : "plano_de_saude_tabela_id=eq." + tabela;
    return CopiarPaginasAteOFim("plano_de_saude_procedimentos?" + filtro + "&order=id.asc", texto,
                                SubstituirProcedimentos);
}
