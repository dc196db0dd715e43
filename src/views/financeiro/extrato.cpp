#include "views/financeiro/extrato.h"

#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/rest.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/financeiro/ofxreader.h"
#include "views/pacientes/semacentos.h"

#include <QHash>
#include <QJsonArray>
#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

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
                                     {"versao", TFieldType::Integer},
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

const TTabelaGravada& TabelaDoExtrato() {
    static const TTabelaGravada tabela{
        .tabela = "extrato",
        .este = "Este lançamento",
        .colunas = {
            {.membro = "obs", .rotulo = "Detalhes"},
            {.membro = "local_da_despesa", .rotulo = "Origem"},
            {.membro = "tipo_de_despesa", .rotulo = "Tipo de despesa"},
            {.membro = "condominio", .rotulo = "Condomínio", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

namespace {

const bool tabelaDoExtratoRegistrada = RegistrarTabela(&TabelaDoExtrato);

} // namespace

TGravacao GravarClassificacao(const TMemoryTable& t) {
    return GravarLinha(TabelaDoExtrato(), LinhaCarregada(t, TabelaDoExtrato()),
                       CorpoDaClassificacao(t.field("obs").asString(),
                                            t.field("local_da_despesa").asString(),
                                            t.field("tipo_de_despesa").asString(),
                                            t.field("condominio").asBoolean()));
}

TGravacao ApagarLancamento(const TMemoryTable& t) {
    return ApagarLinha(TabelaDoExtrato(), LinhaCarregada(t, TabelaDoExtrato()));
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

QList<TLancamentoDoExtrato> LancamentosDoExtrato(const TOFXReader& leitor,
                                                 const TOFXExtrato& extrato,
                                                 const TContaDoExtrato& conta) {
    QList<TLancamentoDoExtrato> lancamentos;
    QHash<QByteArray, int> vezes;
    for (int i = extrato.Primeiro; i < extrato.Primeiro + extrato.Quantidade; ++i) {
        const TOFXItem& item = leitor.Get(i);
        TLancamentoDoExtrato l{conta.banco,
                               conta.agencia,
                               conta.numero,
                               item.MovDate,
                               leitor.Texto(item.Description),
                               leitor.Texto(item.Document),
                               item.Centavos,
                               leitor.Texto(item.ID),
                               1,
                               conta.id};
        l.descricaoChave = DescricaoComparada(l.descricao);
        // The account is the same for every line of the statement.
        const QByteArray chave = JsonObjectWriter()
                                     .text("d", l.descricaoChave)
                                     .text("f", l.fitid)
                                     .text("o", l.documento)
                                     .date("t", l.data)
                                     .amountCents("v", l.centavos)
                                     .toJson();
        l.ocorrencia = ++vezes[chave];
        lancamentos << l;
    }
    return lancamentos;
}

TContaDoExtrato ContaDoArquivo(const TOFXReader& leitor, const TOFXExtrato& extrato) {
    const QByteArray& banco = extrato.Tipo == TipoInvestimentos ? extrato.BrokerID : extrato.BankID;
    return {leitor.Texto(banco).trimmed(), leitor.Texto(extrato.BranchID).trimmed(),
            leitor.Texto(extrato.AccountID).trimmed(), extrato.Tipo};
}

namespace {

// A number's digits as people type them differently: no leading zeros, blanks, "." or "-".
QString NumeroComparado(const QString& numero) {
    QString digitos;
    for (const QChar c : numero)
        if (!c.isSpace() && c != u'.' && c != u'-')
            digitos += c;
    while (digitos.startsWith(u'0'))
        digitos.remove(0, 1);
    return digitos;
}

} // namespace

int ContaDoExtrato(const QList<TContaDoExtrato>& contas, const TContaDoExtrato& doArquivo) {
    if (doArquivo.tipo.isEmpty())
        return -1;
    QList<int> exatas;
    QList<int> parecidas;
    const QString numero = NumeroComparado(doArquivo.numero);
    for (int i = 0; i < contas.size(); ++i) {
        const TContaDoExtrato& c = contas[i];
        const bool mesmoTipo =
            c.tipo == doArquivo.tipo || (c.tipo.isEmpty() && (doArquivo.tipo == TipoContaCorrente ||
                                                              doArquivo.tipo == TipoCartao));
        if (!mesmoTipo || !(doArquivo.banco.isEmpty() || MesmoBanco(c.banco, doArquivo.banco)))
            continue;
        if (c.numero == doArquivo.numero)
            exatas << i;
        else if (!numero.isEmpty() && NumeroComparado(c.numero) == numero)
            parecidas << i;
    }
    // A statement without a bank code must point at one account only.
    if (exatas.size() == 1 || (!doArquivo.banco.isEmpty() && !exatas.isEmpty()))
        return exatas.first();
    return exatas.isEmpty() && parecidas.size() == 1 ? parecidas.first() : -1;
}

QString NomeDaConta(const TContaDoExtrato& conta) {
    const bool investimentos = conta.tipo == TipoInvestimentos;
    const QString nome = investimentos                ? QStringLiteral("Conta de investimentos")
                         : conta.tipo == TipoPoupanca ? TipoPoupanca
                         : conta.tipo == TipoCartao   ? TipoCartao
                                                      : QStringLiteral("Conta");
    if (conta.banco.isEmpty())
        return nome + " " + conta.numero;
    return nome + " " + conta.numero + (investimentos ? " (corretora " : " (banco ") + conta.banco +
           ")";
}

QString PerguntaDaImportacao(const TContaDoExtrato& registrada, const TContaDoExtrato& doArquivo) {
    const QString& tipo = doArquivo.tipo;
    const QString extrato = tipo == TipoPoupanca ? QStringLiteral("o extrato da poupança ")
                            : tipo == TipoCartao ? QStringLiteral("o extrato do cartão ")
                            : tipo == TipoInvestimentos
                                ? QStringLiteral("o extrato dos investimentos ")
                                : QStringLiteral("o extrato bancário da conta ");
    QString pergunta = "Deseja importar " + extrato + registrada.numero;
    if (!doArquivo.banco.isEmpty())
        pergunta +=
            (tipo == TipoInvestimentos ? ", da corretora " : ", do banco ") + registrada.banco;
    return pergunta + "?";
}

bool MesmoBanco(const QString& a, const QString& b) {
    static const QRegularExpression numero(QStringLiteral("^0*([0-9]+)$"));
    const QRegularExpressionMatch ma = numero.match(a);
    const QRegularExpressionMatch mb = numero.match(b);
    if (ma.hasMatch() && mb.hasMatch())
        return ma.captured(1) == mb.captured(1);
    return a == b;
}

QString DescricaoComparada(const QString& descricao) {
    // The blanks of the back end's fold are the ASCII ones, whatever else Unicode calls a space.
    static const QRegularExpression brancos(QStringLiteral("[ \t\n\r\f\v]+"));
    QString dobrada = SemAcentos(descricao).toLower().replace(brancos, QStringLiteral(" "));
    if (dobrada.startsWith(u' '))
        dobrada.remove(0, 1);
    if (dobrada.endsWith(u' '))
        dobrada.chop(1);
    return dobrada;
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
        .integer("ocorrencia", l.ocorrencia)
        .integer("conta_id", l.contaId)
        .toJson();
}

namespace {

QString DescricaoDaChave(const TLancamentoDoExtrato& l) {
    return l.descricaoChave.isNull() ? DescricaoComparada(l.descricao) : l.descricaoChave;
}

// A line's key as the back end's unique key compares it.
using TChave =
    std::tuple<qint64, QString, QString, QString, QString, QString, QString, QDate, qint64, int>;
TChave ChaveDoLancamento(const TLancamentoDoExtrato& l) {
    return {l.contaId, l.banco,     l.agencia, l.numero,   DescricaoDaChave(l),
            l.fitid,   l.documento, l.data,    l.centavos, l.ocorrencia};
}

// A text as a person reads two spellings of it alike: folded, every mark of punctuation a
// blank, blanks collapsed ("PIX — JOÃO" and "Pix - Joao" are "pix joao").
QString TextoSemPontuacao(const TLancamentoDoExtrato& l) {
    QString texto = DescricaoDaChave(l);
    for (QChar& c : texto)
        if (c.isPunct() || c.isSymbol())
            c = u' ';
    return texto.simplified();
}

} // namespace

int TirarRepetidos(QList<TLancamentoDoExtrato>& lancamentos) {
    std::set<TChave> vistas;
    const qsizetype antes = lancamentos.size();
    lancamentos.removeIf([&vistas](const TLancamentoDoExtrato& l) {
        return !vistas.insert(ChaveDoLancamento(l)).second;
    });
    return int(antes - lancamentos.size());
}

QList<TParecido> LancamentosParecidos(const QList<TLancamentoDoExtrato>& gravados,
                                      const QList<TLancamentoDoExtrato>& aGravar) {
    std::set<TChave> chavesDoArquivo;
    QHash<QString, int> fitidsDoArquivo; // FITID, day and amount: how many lines have them
    const auto diaValorFitid = [](const TLancamentoDoExtrato& l) {
        return l.data.toString(Qt::ISODate) + '|' + QString::number(l.centavos) + '|' + l.fitid;
    };
    for (const TLancamentoDoExtrato& l : aGravar) {
        chavesDoArquivo.insert(ChaveDoLancamento(l));
        ++fitidsDoArquivo[diaValorFitid(l)];
    }
    // The stored lines no line of the file is, by day and amount.
    std::set<TChave> chavesGravadas;
    QMultiHash<QString, int> livres;
    const auto diaValor = [](const TLancamentoDoExtrato& l) {
        return l.data.toString(Qt::ISODate) + '|' + QString::number(l.centavos);
    };
    for (int g = 0; g < gravados.size(); ++g) {
        const TChave chave = ChaveDoLancamento(gravados[g]);
        chavesGravadas.insert(chave);
        if (!chavesDoArquivo.count(chave))
            livres.insert(diaValor(gravados[g]), g);
    }
    // Each text folded once, when first compared: a day of many payments of one amount meets
    // every stored one of them.
    std::vector<std::optional<QString>> textosGravados(gravados.size());
    QList<TParecido> parecidos;
    QSet<int> usados;
    for (int a = 0; a < aGravar.size(); ++a) {
        const TLancamentoDoExtrato& l = aGravar[a];
        if (chavesGravadas.count(ChaveDoLancamento(l)))
            continue;
        const bool fitidUnico = !l.fitid.isEmpty() && fitidsDoArquivo.value(diaValorFitid(l)) == 1;
        std::optional<QString> texto;
        const auto mesmoTexto = [&](int g) {
            if (!texto)
                texto = TextoSemPontuacao(l);
            if (!textosGravados[g])
                textosGravados[g] = TextoSemPontuacao(gravados[g]);
            return *texto == *textosGravados[g];
        };
        QList<int> candidatos = livres.values(diaValor(l));
        std::sort(candidatos.begin(), candidatos.end());
        for (const int g : std::as_const(candidatos)) {
            if (usados.contains(g))
                continue;
            const TLancamentoDoExtrato& gravado = gravados[g];
            const bool parece = (l.fitid.isEmpty() || gravado.fitid.isEmpty())
                                    ? mesmoTexto(g)
                                    : fitidUnico && l.fitid == gravado.fitid;
            if (parece) {
                usados.insert(g);
                parecidos << TParecido{a, g};
                break;
            }
        }
    }
    return parecidos;
}

QList<QByteArray> LotesDoExtrato(const QList<TLancamentoDoExtrato>& lancamentos, int tamanho) {
    // Each line's key made once: a comparison folds nothing.
    QList<std::pair<TChave, qsizetype>> chaves;
    chaves.reserve(lancamentos.size());
    for (qsizetype i = 0; i < lancamentos.size(); ++i)
        chaves.append({ChaveDoLancamento(lancamentos[i]), i});
    std::sort(chaves.begin(), chaves.end());
    QList<TLancamentoDoExtrato> ordenados;
    ordenados.reserve(lancamentos.size());
    for (const auto& [chave, i] : std::as_const(chaves))
        ordenados.append(lancamentos[i]);
    QList<QByteArray> lotes;
    for (qsizetype inicio = 0; inicio < ordenados.size(); inicio += tamanho) {
        QByteArray lote = "[";
        const qsizetype fim = std::min<qsizetype>(inicio + tamanho, ordenados.size());
        for (qsizetype i = inicio; i < fim; ++i) {
            if (i > inicio)
                lote += ',';
            lote += CorpoDoLancamento(ordenados[i]);
        }
        lotes << lote + "]";
    }
    return lotes;
}

RestResponse GravarLoteDoExtrato(const QByteArray& lote) {
    const auto enviar = [&lote] {
        return RestPost(CaminhoDaImportacao, lote, false,
                        {{"Prefer", "resolution=ignore-duplicates, return=representation"}});
    };
    const RestResponse r = enviar();
    if (r.status >= 500 && JsonParseObject(r.body).value("code").toString() == "40P01")
        return enviar();
    return r;
}

TGravacaoDoExtrato GravarLancamentos(const QList<TLancamentoDoExtrato>& lancamentos, int tamanho,
                                     const std::function<void(int n)>& progresso) {
    const QList<QByteArray> lotes = LotesDoExtrato(lancamentos, tamanho);
    const int total = int(lancamentos.size());
    TGravacaoDoExtrato gravacao;
    for (int lote = 0; lote < lotes.size(); ++lote) {
        const int primeiro = lote * tamanho;
        const int quantos = std::min(primeiro + tamanho, total) - primeiro;
        for (int n = primeiro + 1; n <= primeiro + quantos; ++n)
            progresso(n);
        RestResponse r;
        try {
            r = GravarLoteDoExtrato(lotes[lote]);
        } catch (const TransportError& erro) {
            gravacao.alcancado = false;
            gravacao.erro = QString::fromUtf8(erro.what());
            gravacao.detalhe = erro.detail();
            gravacao.naoGravados = total - gravacao.novos - gravacao.jaEstavam;
            return gravacao;
        }
        if (r.status > 210) {
            gravacao.naoGravados += quantos;
            // The batch's last line, as the batch was sent.
            const QJsonArray enviado = JsonParseArray(lotes[lote]);
            gravacao.recusados << TGravacaoDoExtrato::TLoteRecusado{
                JsonText(enviado.last(), "descricao"), CodigoEMotivo(r.status, r.body)};
            continue;
        }
        // The rows back are the lines the batch added; the others were already stored.
        const int novos = std::min(int(JsonParseArray(r.body).size()), quantos);
        gravacao.novos += novos;
        gravacao.jaEstavam += quantos - novos;
    }
    return gravacao;
}

QString FiltroDaConta(const TContaDoExtrato& conta) {
    return "&or=(conta_id.eq." + QString::number(conta.id) + ",and(conta_id.is.null,banco.eq." +
           EncodeListValue(conta.banco) + ",numero.eq." + EncodeListValue(conta.numero) + "))";
}

TLancamentosGravados LerLancamentosGravados(const TContaDoExtrato& conta, const QDate& inicio,
                                            const QDate& fim) {
    const RestResponse r =
        Ler("extrato?select=id,conta_id,banco,agencia,numero,data,descricao,descricao_chave,"
            "documento,valor,fitid,ocorrencia&data=gte." +
            inicio.toString(Qt::ISODate) + "&data=lte." + fim.toString(Qt::ISODate) +
            FiltroDaConta(conta));
    if (r.status != 200)
        return {{}, r};
    TLancamentosGravados gravados;
    for (const QJsonValue& v : JsonParseArray(r.body)) {
        const JsonRowReader ler(v);
        TLancamentoDoExtrato l;
        ler("conta_id", l.contaId);
        ler("banco", l.banco);
        ler("agencia", l.agencia);
        ler("numero", l.numero);
        ler("data", l.data);
        ler("descricao", l.descricao);
        ler("descricao_chave", l.descricaoChave);
        ler("documento", l.documento);
        ler.cents("valor", l.centavos);
        ler("fitid", l.fitid);
        ler("ocorrencia", l.ocorrencia);
        gravados.lancamentos << l;
    }
    return gravados;
}

QString TextoDoProgresso(int n, int total) {
    return "Importando extrato..." + QString::number(qint64(n) * 100 / total) + "%";
}
