// Every table the program declares, held against the database's catalogue: the table and each
// member exist, each kind is the column's, a column the program may empty may be null, a number's
// limit fits its column, and each limit the screens keep (no negative, above zero, a percentage,
// a required name, a whole number kept as text) is kept by the back end's guard too; no guard
// refuses what the declaration lets through, nor watches a column the declaration leaves out.
// Each table is declared once, and every table staff may write is declared, or named below as
// one the program only reads. A small wrong declaration of each kind shows the walk failing on
// it.
#include "platform/tabelagravada.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"

#include <QMap>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

Q_DECLARE_METATYPE(QList<TTabelaGravada>)

namespace tst_schema_declaracoes {

namespace {

// Tables staff may write that the program only reads, each with its reason.
const QHash<QString, QString> SoLidas{
    {"agendamentos_tipos", "the appointment types, listed by the data module"},
    {"agendas", "the agendas the board shows"},
    {"agendas_horarios", "each agenda's weekly hours, which the board lays out"},
    {"cirurgia_guia_sadt", "the insurer guides the billing windows list and print"},
    {"template_atestados", "the professional's certificate texts the prescription offers"},
    {"template_exames", "the professional's exam lists the prescription offers"},
    {"template_laudos", "the professional's report texts the prescription offers"},
    {"template_medicamentos", "the professional's medicine lists the prescription offers"},
};

// A guard of the back end on one column: its function and the argument naming the column.
struct TGuarda {
    QString funcao;      // valores_nao_negativos, descricao_preenchida, inteiro_em_texto
    QString marca;       // "+" above zero, "%" a percentage, "" otherwise
    QStringList limites; // inteiro_em_texto's least and greatest
};

struct TColunaNoCatalogo {
    QString tipo;       // "numeric(12,2)", "integer", "text"...
    QString nomeDoTipo; // pg_type's name: numeric, int4, text...
    bool naoNulo = false;
};

class Catalogo {
public:
    explicit Catalogo(PgSession& db) : m_db(db) {}

    bool existe(const QString& tabela) {
        return m_db.scalar("select to_regclass('public.' || quote_ident($1)) is not null",
                           {tabela}) == "t";
    }

    QHash<QString, TColunaNoCatalogo> colunas(const QString& tabela) {
        QHash<QString, TColunaNoCatalogo> colunas;
        const auto r = m_db.exec(
            "select a.attname, format_type(a.atttypid, a.atttypmod), t.typname, a.attnotnull "
            "from pg_attribute a join pg_class c on c.oid = a.attrelid "
            "join pg_namespace n on n.oid = c.relnamespace join pg_type t on t.oid = a.atttypid "
            "where n.nspname = 'public' and c.relname = $1 and a.attnum > 0 and "
            "not a.attisdropped",
            {tabela});
        for (const QStringList& linha : r.rows)
            colunas.insert(linha[0], {linha[1], linha[2], linha[3] == "t"});
        return colunas;
    }

    // Each column's guards, from the arguments of the table's triggers.
    QMultiHash<QString, TGuarda> guardas(const QString& tabela) {
        QMultiHash<QString, TGuarda> guardas;
        const auto r =
            m_db.exec("select p.proname, encode(g.tgargs, 'hex') from pg_trigger g "
                      "join pg_proc p on p.oid = g.tgfoid join pg_class c on c.oid = g.tgrelid "
                      "join pg_namespace n on n.oid = c.relnamespace "
                      "where n.nspname = 'public' and c.relname = $1 and not g.tgisinternal and "
                      "p.proname in ('valores_nao_negativos', 'descricao_preenchida', "
                      "'inteiro_em_texto', 'estoque_digitado_nao_negativo')",
                      {tabela});
        for (const QStringList& linha : r.rows) {
            const QString funcao = linha[0];
            // A batch's balance: never typed below zero, though exits may take it there.
            if (funcao == "estoque_digitado_nao_negativo") {
                guardas.insert("estoque", {"valores_nao_negativos", {}, {}});
                continue;
            }
            QStringList argumentos;
            for (const QByteArray& a : QByteArray::fromHex(linha[1].toLatin1()).split('\0'))
                argumentos << QString::fromUtf8(a);
            if (!argumentos.isEmpty() && argumentos.last().isEmpty())
                argumentos.removeLast();
            const int passo = funcao == "inteiro_em_texto" ? 4 : 2;
            for (int i = 0; i + passo <= argumentos.size(); i += passo) {
                QString coluna = argumentos[i];
                QString marca;
                if (coluna.startsWith('+') || coluna.startsWith('%')) {
                    marca = coluna.left(1);
                    coluna = coluna.mid(1);
                }
                guardas.insert(
                    coluna, {funcao, marca, passo == 4 ? argumentos.mid(i + 2, 2) : QStringList()});
            }
        }
        return guardas;
    }

    // The columns a check constraint of the table watches, each with the constraint's name.
    QMultiHash<QString, QString> verificacoes(const QString& tabela) {
        QMultiHash<QString, QString> verificacoes;
        for (const QStringList& linha :
             m_db.exec("select a.attname, k.conname from pg_constraint k "
                       "join pg_class c on c.oid = k.conrelid "
                       "join pg_namespace n on n.oid = c.relnamespace "
                       "join pg_attribute a on a.attrelid = c.oid and a.attnum = any(k.conkey) "
                       "where n.nspname = 'public' and c.relname = $1 and k.contype = 'c'",
                       {tabela})
                 .rows)
            verificacoes.insert(linha[0], linha[1]);
        return verificacoes;
    }

    // The tables a signed-in staff member may add rows to or change, less the one the clinic's
    // own table test makes and drops while this one runs beside it ("tabela_nova_<hex>").
    QStringList escritasPelaEquipe() {
        QStringList tabelas;
        for (const QStringList& linha :
             m_db.exec("select c.relname from pg_class c join pg_namespace n on "
                       "n.oid = c.relnamespace where n.nspname = 'public' and c.relkind = 'r' "
                       "and c.relname not like 'tabela\\_nova\\_%' "
                       "and (has_table_privilege('authenticated', c.oid, 'INSERT') or "
                       "has_table_privilege('authenticated', c.oid, 'UPDATE')) order by 1")
                 .rows)
            tabelas << linha[0];
        return tabelas;
    }

private:
    PgSession& m_db;
};

// Whether a column of the catalogue holds the declared kind.
bool MesmoTipo(TTipoDeColuna tipo, const TColunaNoCatalogo& c) {
    const QString& t = c.nomeDoTipo;
    switch (tipo) {
    case TTipoDeColuna::Dinheiro:
        return c.tipo == "numeric(12,2)" || t == "money";
    case TTipoDeColuna::Quantidade:
    case TTipoDeColuna::Percentual:
    case TTipoDeColuna::Numero:
        return t == "numeric" || t == "float8" || t == "float4";
    case TTipoDeColuna::Inteiro:
        return t == "int2" || t == "int4" || t == "int8";
    case TTipoDeColuna::Data:
        return t == "date";
    case TTipoDeColuna::Hora:
        return t == "time";
    case TTipoDeColuna::DataHora:
        return t == "timestamptz" || t == "timestamp";
    case TTipoDeColuna::Marca:
        return t == "bool";
    case TTipoDeColuna::Texto:
        return t == "text" || t == "varchar" || t == "uuid";
    case TTipoDeColuna::Nome:
    case TTipoDeColuna::InteiroEmTexto:
        return t == "text" || t == "varchar";
    }
    return false;
}

// The greatest value a numeric(p,s) column holds; none for any other.
std::optional<double> MaiorDoNumerico(const QString& tipo) {
    static const QRegularExpression forma(QStringLiteral("^numeric\\((\\d+),(\\d+)\\)$"));
    const auto m = forma.match(tipo);
    if (!m.hasMatch())
        return {};
    const int p = m.captured(1).toInt();
    const int s = m.captured(2).toInt();
    return std::pow(10.0, p - s) - std::pow(10.0, -s);
}

QString Nome(const TTabelaGravada& t, const TColunaGravada& c) {
    return t.tabela + "." + c.membro;
}

// What the declaration says of a column's limits, the kind's own included.
struct TLimites {
    bool naoNegativo = false;
    bool acimaDeZero = false;
    bool percentual = false;
};

TLimites LimitesDeclarados(const TColunaGravada& c) {
    const TRegraDeEntrada regra = RegraDaColuna(c);
    TLimites l;
    if (c.tipo == TTipoDeColuna::InteiroEmTexto || c.tipo == TTipoDeColuna::Nome)
        return l;
    l.naoNegativo = regra.minimo && *regra.minimo >= 0;
    l.acimaDeZero = regra.minimo && *regra.minimo > 0;
    l.percentual = c.tipo == TTipoDeColuna::Percentual;
    return l;
}

// The faults of one column against the catalogue.
QStringList ProblemasDaColuna(const TTabelaGravada& t, const TColunaGravada& c,
                              const QHash<QString, TColunaNoCatalogo>& colunas,
                              const QMultiHash<QString, TGuarda>& guardas) {
    QStringList problemas;
    const QString nome = Nome(t, c);
    if (!colunas.contains(c.membro))
        return {nome + ": the database has no such column"};
    const TColunaNoCatalogo& coluna = colunas.value(c.membro);
    if (!MesmoTipo(c.tipo, coluna))
        problemas << nome + ": declared of another kind than " + coluna.tipo;
    if (c.podeNulo && coluna.naoNulo)
        problemas << nome + ": declared as one that may be emptied, but the column is not null";
    const TRegraDeEntrada regra = RegraDaColuna(c);
    if (const auto maior = MaiorDoNumerico(coluna.tipo);
        maior && (!regra.maximo || *regra.maximo > *maior + 1e-9))
        problemas << nome + ": declared above what " + coluna.tipo + " holds";

    QList<TGuarda> nonNeg, nomes, inteiros;
    for (const TGuarda& g : guardas.values(c.membro)) {
        if (g.funcao == "valores_nao_negativos")
            nonNeg << g;
        else if (g.funcao == "descricao_preenchida")
            nomes << g;
        else
            inteiros << g;
    }
    const TLimites l = LimitesDeclarados(c);
    const bool guardaAcima = std::any_of(nonNeg.cbegin(), nonNeg.cend(),
                                         [](const TGuarda& g) { return g.marca == "+"; });
    const bool guardaPercentual = std::any_of(nonNeg.cbegin(), nonNeg.cend(),
                                              [](const TGuarda& g) { return g.marca == "%"; });
    if (l.naoNegativo && nonNeg.isEmpty())
        problemas << nome + ": declared never negative, without the back end's guard";
    if (!l.naoNegativo && !nonNeg.isEmpty())
        problemas << nome + ": the back end refuses a negative value the declaration takes";
    // A whole number above zero is declared with its least value 1; a decimal one cannot say
    // "above zero" and keeps 0.
    const bool inteiro = c.tipo == TTipoDeColuna::Inteiro;
    if (inteiro && l.acimaDeZero != guardaAcima)
        problemas << nome + ": above zero on one side only";
    if (l.percentual != guardaPercentual)
        problemas << nome + ": a percentage on one side only";
    if ((c.tipo == TTipoDeColuna::Nome) != !nomes.isEmpty())
        problemas << nome + ": a required name on one side only";
    if ((c.tipo == TTipoDeColuna::InteiroEmTexto) != !inteiros.isEmpty())
        problemas << nome + ": a whole number kept as text on one side only";
    for (const TGuarda& g : inteiros) {
        if (g.limites != QStringList{QString::number(regra.minimo.value_or(0)),
                                     QString::number(regra.maximo.value_or(0))})
            problemas << nome + ": the back end keeps it within " + g.limites.join(" and ");
    }
    return problemas;
}

// The columns of a declared table that a guard of the back end watches (a trigger's argument, a
// check constraint) and the declaration leaves out: the screens would let through what the back
// end then refuses.
QStringList GuardasSemDeclaracao(const TTabelaGravada& t,
                                 const QMultiHash<QString, TGuarda>& guardas,
                                 const QMultiHash<QString, QString>& verificacoes) {
    QMap<QString, QStringList> porColuna;
    for (auto g = guardas.cbegin(); g != guardas.cend(); ++g)
        porColuna[g.key()] << g->funcao;
    for (auto v = verificacoes.cbegin(); v != verificacoes.cend(); ++v)
        porColuna[v.key()] << "check " + v.value();
    QStringList problemas;
    for (auto c = porColuna.cbegin(); c != porColuna.cend(); ++c) {
        if (std::any_of(t.colunas.cbegin(), t.colunas.cend(),
                        [&c](const TColunaGravada& d) { return d.membro == c.key(); }))
            continue;
        QStringList por = c.value();
        por.sort();
        por.removeDuplicates();
        problemas << t.tabela + "." + c.key() + ": guarded by the back end (" + por.join(", ") +
                         "), and the declaration lacks the column";
    }
    return problemas;
}

// The faults of the declarations against the catalogue; `todas`: the list is every declaration,
// so a table staff may write must be among them.
QStringList Problemas(PgSession& db, const QList<const TTabelaGravada*>& tabelas, bool todas) {
    Catalogo catalogo(db);
    QStringList problemas;
    QHash<QString, int> vezes;
    for (const TTabelaGravada* t : tabelas) {
        if (++vezes[t->tabela] == 2)
            problemas << t->tabela + ": declared twice";
        if (!catalogo.existe(t->tabela)) {
            problemas << t->tabela + ": the database has no such table";
            continue;
        }
        const auto colunas = catalogo.colunas(t->tabela);
        const auto guardas = catalogo.guardas(t->tabela);
        for (const QString& propria : {QStringLiteral("id"), t->colunaDaVersao()})
            if (!propria.isEmpty() && !colunas.contains(propria))
                problemas << t->tabela + "." + propria + ": the database has no such column";
        for (const TColunaGravada& c : t->colunas)
            problemas << ProblemasDaColuna(*t, c, colunas, guardas);
        problemas << GuardasSemDeclaracao(*t, guardas, catalogo.verificacoes(t->tabela));
    }
    if (todas) {
        for (const QString& tabela : catalogo.escritasPelaEquipe())
            if (!vezes.contains(tabela) && !SoLidas.contains(tabela))
                problemas << tabela + ": staff may write it, and the program declares it nowhere";
    }
    return problemas;
}

} // namespace

class TestSchemaDeclaracoes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cadaDeclaracaoBateComOCatalogo();
    void tabelaEscritaSemDeclaracao();
    void declaracoesErradas_data();
    void declaracoesErradas();

private:
    PgSession db;
};

void TestSchemaDeclaracoes::cadaDeclaracaoBateComOCatalogo() {
    const QList<const TTabelaGravada*> tabelas = TabelasRegistradas();
    QVERIFY(tabelas.size() > 20);
    const QStringList problemas = Problemas(db, tabelas, true);
    for (const QString& problema : problemas)
        qWarning("%s", qPrintable(problema));
    QVERIFY(problemas.isEmpty());
}

// A table staff may write, left out of the list, is named.
void TestSchemaDeclaracoes::tabelaEscritaSemDeclaracao() {
    QList<const TTabelaGravada*> tabelas = TabelasRegistradas();
    tabelas.removeIf([](const TTabelaGravada* t) { return t->tabela == "reembolsos"; });
    QVERIFY(Problemas(db, tabelas, true)
                .contains("reembolsos: staff may write it, and the program declares it nowhere"));
}

void TestSchemaDeclaracoes::declaracoesErradas_data() {
    QTest::addColumn<QList<TTabelaGravada>>("declaracoes");
    QTest::addColumn<QString>("problema");
    using K = TTipoDeColuna;
    // The table's own declaration, or a bare one where the program declares none, so that each
    // row below holds one fault only.
    const auto declarada = [](const QString& tabela) {
        for (const TTabelaGravada* t : TabelasRegistradas())
            if (t->tabela == tabela)
                return *t;
        return TTabelaGravada{.tabela = tabela, .este = "Este", .versao = TVersao::Nenhuma};
    };
    // One column written wrong: in place of the declared one of its member, or added.
    const auto uma = [&declarada](const QString& tabela, const TColunaGravada& coluna) {
        TTabelaGravada t = declarada(tabela);
        const auto c =
            std::find_if(t.colunas.begin(), t.colunas.end(),
                         [&coluna](const TColunaGravada& d) { return d.membro == coluna.membro; });
        if (c == t.colunas.end())
            t.colunas << coluna;
        else
            *c = coluna;
        return QList<TTabelaGravada>{t};
    };
    // A declared column left out.
    const auto sem = [&declarada](const QString& tabela, const QString& membro) {
        TTabelaGravada t = declarada(tabela);
        t.colunas.removeIf([&membro](const TColunaGravada& c) { return c.membro == membro; });
        return QList<TTabelaGravada>{t};
    };
    QTest::newRow("no such table")
        << uma("reembolso", {.membro = "valor"}) << "reembolso: the database has no such table";
    QTest::newRow("no such member") << uma("reembolsos", {.membro = "valores", .tipo = K::Dinheiro})
                                    << "reembolsos.valores: the database has no such column";
    QTest::newRow("money as a whole number")
        << uma("reembolsos", {.membro = "valor", .tipo = K::Inteiro, .minimo = 0})
        << "reembolsos.valor: declared of another kind than numeric(12,2)";
    QTest::newRow("a mark as text") << uma("reembolsos", {.membro = "pago"})
                                    << "reembolsos.pago: declared of another kind than boolean";
    QTest::newRow("a date as a time") << uma("reembolsos", {.membro = "data", .tipo = K::Hora})
                                      << "reembolsos.data: declared of another kind than date";
    QTest::newRow("emptied, though not null")
        << uma("reembolsos", {.membro = "pago", .tipo = K::Marca, .podeNulo = true})
        << "reembolsos.pago: declared as one that may be emptied, but the column is not null";
    QTest::newRow("above numeric(12,2)")
        << uma("reembolsos", {.membro = "valor", .tipo = K::Dinheiro, .minimo = 0, .maximo = 1e12})
        << "reembolsos.valor: declared above what numeric(12,2) holds";
    QTest::newRow("never negative, unguarded")
        << uma("agendas", {.membro = "ordem", .tipo = K::Inteiro, .minimo = 0})
        << "agendas.ordem: declared never negative, without the back end's guard";
    QTest::newRow("guarded, declared negative")
        << uma("reembolsos", {.membro = "valor", .tipo = K::Dinheiro})
        << "reembolsos.valor: the back end refuses a negative value the declaration takes";
    QTest::newRow("above zero, declared from zero")
        << uma("cirurgias", {.membro = "duracao", .tipo = K::Inteiro, .minimo = 0})
        << "cirurgias.duracao: above zero on one side only";
    QTest::newRow("a percentage, unguarded")
        << uma("cirurgia_pagamento", {.membro = "deducao", .tipo = K::Percentual})
        << "cirurgia_pagamento.deducao: a percentage on one side only";
    QTest::newRow("a name, unguarded")
        << uma("pacientes", {.membro = "telefone_celular", .tipo = K::Nome})
        << "pacientes.telefone_celular: a required name on one side only";
    QTest::newRow("guarded as a name, declared as text")
        << uma("reembolsos", {.membro = "descricao"})
        << "reembolsos.descricao: a required name on one side only";
    QTest::newRow("a whole number as text, unguarded")
        << uma("prontuario",
               {.membro = "eixo_od", .tipo = K::InteiroEmTexto, .minimo = 0, .maximo = 180})
        << "prontuario.eixo_od: a whole number kept as text on one side only";
    QTest::newRow("a whole number as text, other bounds")
        << uma("prontuario",
               {.membro = "tonometria_od", .tipo = K::InteiroEmTexto, .minimo = 0, .maximo = 90})
        << "prontuario.tonometria_od: the back end keeps it within 0 and 80";
    QTest::newRow("guarded, left out")
        << sem("reembolsos", "valor")
        << "reembolsos.valor: guarded by the back end (valores_nao_negativos), and the "
           "declaration lacks the column";
    QTest::newRow("checked, left out")
        << sem("user_roles", "role")
        << "user_roles.role: guarded by the back end (check user_roles_role_check), and the "
           "declaration lacks the column";
    QTest::newRow("declared twice") << (uma("reembolsos", {.membro = "data", .tipo = K::Data}) +
                                        uma("reembolsos", {.membro = "pago", .tipo = K::Marca}))
                                    << "reembolsos: declared twice";
}

void TestSchemaDeclaracoes::declaracoesErradas() {
    QFETCH(QList<TTabelaGravada>, declaracoes);
    QFETCH(QString, problema);
    QList<const TTabelaGravada*> tabelas;
    for (const TTabelaGravada& t : declaracoes)
        tabelas << &t;
    QCOMPARE(Problemas(db, tabelas, false), QStringList{problema});
}

VESMA_TEST_GUILESS_MAIN(TestSchemaDeclaracoes)

} // namespace tst_schema_declaracoes

#include "tst_schema_declaracoes.moc"
