#include "views/financeiro/extrato.h"

#include "core/encodeurl.h"
#include "core/ofxreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <QSet>

TMemoryTable* NovaTabelaDeExtrato(QObject* owner) {
    auto* tabela = new TMemoryTable({{"id", TFieldType::Integer},
                                     {"banco", TFieldType::Text},
                                     {"agencia", TFieldType::Text},
                                     {"numero", TFieldType::Text},
                                     {"data", TFieldType::Date},
                                     {"descricao", TFieldType::Text},
                                     {"documento", TFieldType::Text},
                                     {"valor", TFieldType::Money},
                                     {"saldo", TFieldType::Money},
                                     {"obs", TFieldType::Text},
                                     {"local_da_despesa", TFieldType::Text},
                                     {"tipo_de_despesa", TFieldType::Text},
                                     {"condominio", TFieldType::Boolean},
                                     {"salvar", TFieldType::Text},
                                     {"apagar", TFieldType::Text}},
                                    owner);
    tabela->setObjectName("mExtrato");
    return tabela;
}

QByteArray CorpoDaClassificacao(const QString& obs, const QString& localDaDespesa,
                                const QString& tipoDeDespesa, bool condominio) {
    return JsonObjectWriter::Spaced()
        .text("obs", obs)
        .text("local_da_despesa", localDaDespesa)
        .text("tipo_de_despesa", tipoDeDespesa)
        .boolean("condominio", condominio)
        .toJson();
}

QString FiltroDeNomes(const QString& membro, const QStringList& nomes) {
    if (nomes.isEmpty())
        return {};
    QStringList valores;
    for (const QString& nome : nomes)
        valores << EncodeListValue(nome);
    // The list's own commas separate names; commas inside a name are encoded with it.
    return "&" + membro + "=in.(" + valores.join("%2C") + ")";
}

QList<TLancamentoDoExtrato> LancamentosDoArquivo(const TOFXReader& leitor,
                                                 const QString& agenciaDaConta) {
    const QString banco = leitor.Texto(leitor.BankID);
    const QString agencia =
        leitor.BranchID.isEmpty() ? agenciaDaConta : leitor.Texto(leitor.BranchID);
    const QString numero = leitor.Texto(leitor.AccountID);
    QList<TLancamentoDoExtrato> lancamentos;
    QSet<QByteArray> chaves;
    for (int i = 0; i < leitor.Count(); ++i) {
        const TOFXItem& item = leitor.Get(i);
        TLancamentoDoExtrato l{banco,
                               agencia,
                               numero,
                               item.MovDate,
                               leitor.Texto(item.Description),
                               leitor.Texto(item.Document),
                               item.Centavos,
                               leitor.Texto(item.ID)};
        // The bank and the account are the file's, the same for every line.
        const QByteArray chave = JsonObjectWriter()
                                     .text("d", l.descricao)
                                     .text("f", l.fitid)
                                     .text("o", l.documento)
                                     .date("t", l.data)
                                     .amountCents("v", l.centavos)
                                     .toJson();
        if (!chaves.contains(chave)) {
            chaves.insert(chave);
            lancamentos << l;
        }
    }
    return lancamentos;
}

QByteArray CorpoDoLancamento(const TLancamentoDoExtrato& l) {
    return JsonObjectWriter::BlankAfterColon()
        .text("banco", l.banco)
        .text("agencia", l.agencia)
        .text("numero", l.numero)
        .date("data", l.data)
        .text("descricao", l.descricao)
        .text("documento", l.documento)
        .amountCents("valor", l.centavos)
        .raw("saldo", "0")
        .text("fitid", l.fitid)
        .toJson();
}

QList<QByteArray> LotesDoExtrato(const QList<TLancamentoDoExtrato>& lancamentos, int tamanho) {
    QList<QByteArray> lotes;
    for (qsizetype inicio = 0; inicio < lancamentos.size(); inicio += tamanho) {
        QByteArray lote = "[";
        const qsizetype fim = std::min<qsizetype>(inicio + tamanho, lancamentos.size());
        for (qsizetype i = inicio; i < fim; ++i) {
            if (i > inicio)
                lote += ',';
            lote += CorpoDoLancamento(lancamentos[i]);
        }
        lotes << lote + "]";
    }
    return lotes;
}

QString TextoDoProgresso(int n, int total) {
    return "Importando extrato..." + QString::number(qint64(n) * 100 / total) + "%";
}
