/*
 * Turns declarations of stored tables into the pieces the rest of the program uses. These are the
 * column lists selected from the back end, the entry rules for each column kind, and in-memory
 * tables whose fields follow the declaration. Declarations register as functions returning a
 * reference, and the registry calls them only when asked. The field order of NovaTabela matches
 * the order selecao lists.
 */
#include "platform/tabelagravada.h"

#include "platform/memtable/memorytable.h"

#include <memory>
#include <stdexcept>

namespace {

// numeric(12,2) holds less than 10^10; an integer column 32 bits.
constexpr double MaiorValor = 9999999999.99;
constexpr double MaiorInteiro = 2147483647;
constexpr double MenorInteiro = -2147483648.0;

} // namespace

// Empty for Nenhuma; selecao and NovaTabela ask for the column only when a version is declared.
QString TTabelaGravada::colunaDaVersao() const {
    switch (versao) {
    case TVersao::Versao:
        return QStringLiteral("versao");
    case TVersao::AtualizadoEm:
        return QStringLiteral("updated_at");
    case TVersao::Nenhuma:
        break;
    }
    return {};
}

// A linear search that returns the first column whose member matches. A name not declared throws,
// naming the table and member.
const TColunaGravada* TTabelaGravada::coluna(const QString& membro) const {
    for (const TColunaGravada& c : colunas)
        if (c.membro == membro)
            return &c;
    throw std::invalid_argument("undeclared column " + tabela.toStdString() + "." +
                                membro.toStdString());
}

// Gives id, then the version column if any, then the declared columns in order, for example
// "id,versao,nome,preco".
QString TTabelaGravada::selecao() const {
    QStringList membros{QStringLiteral("id")};
    if (versao != TVersao::Nenhuma)
        membros.append(colunaDaVersao());
    for (const TColunaGravada& c : colunas)
        membros.append(c.membro);
    return membros.join(u',');
}

QString TTabelaGravada::selecao(const QStringList& membros) const {
    // Each name goes through coluna so that an undeclared one throws. The version column is not
    // added, and an empty list gives "id,".
    for (const QString& membro : membros)
        coluna(membro);
    return QStringLiteral("id,") + membros.join(u',');
}

namespace {

// The declarations registered so far: filled while the libraries load, read by the tests.
QList<const TTabelaGravada& (*)()>& Registradas() {
    // A function-local static, so a registration made during another unit's static initialization
    // finds the list already built.
    static QList<const TTabelaGravada& (*)()> registradas;
    return registradas;
}

} // namespace

// The result is always true, so a call can initialize a static variable.
bool RegistrarTabela(const TTabelaGravada& (*declaracao)()) {
    Registradas().append(declaracao);
    return true;
}

// Calls each registered function afresh and keeps the address of the declaration it returns.
QList<const TTabelaGravada*> TabelasRegistradas() {
    QList<const TTabelaGravada*> tabelas;
    for (const auto declaracao : Registradas())
        tabelas.append(&declaracao());
    return tabelas;
}

TFieldType TipoDoCampo(TTipoDeColuna tipo) {
    switch (tipo) {
    case TTipoDeColuna::Dinheiro:
        return TFieldType::Money;
    case TTipoDeColuna::Inteiro:
        return TFieldType::Integer;
    case TTipoDeColuna::Quantidade:
    case TTipoDeColuna::Percentual:
    case TTipoDeColuna::Numero:
        return TFieldType::Float;
    case TTipoDeColuna::Data:
        return TFieldType::Date;
    case TTipoDeColuna::Hora:
        return TFieldType::Time;
    case TTipoDeColuna::DataHora:
        return TFieldType::DateTime;
    case TTipoDeColuna::Marca:
        return TFieldType::Boolean;
    case TTipoDeColuna::Texto:
    case TTipoDeColuna::Nome:
    // InteiroEmTexto is held as a Text field, though RegraDoTipo still enters it as a whole
    // number.
    case TTipoDeColuna::InteiroEmTexto:
        break;
    }
    return TFieldType::Text;
}

TRegraDeEntrada RegraDoTipo(TTipoDeColuna tipo) {
    TRegraDeEntrada regra;
    regra.tipo = TipoDoCampo(tipo);
    switch (tipo) {
    case TTipoDeColuna::Dinheiro:
    case TTipoDeColuna::Numero:
        regra.minimo = -MaiorValor;
        regra.maximo = MaiorValor;
        break;
    case TTipoDeColuna::Quantidade:
        regra.minimo = 0;
        regra.maximo = MaiorValor;
        break;
    case TTipoDeColuna::Inteiro:
    case TTipoDeColuna::InteiroEmTexto:
        // Overrides the field kind for InteiroEmTexto so that input is checked as a whole number
        // within 32 bits even though the stored field is Text.
        regra.tipo = TFieldType::Integer;
        regra.minimo = MenorInteiro;
        regra.maximo = MaiorInteiro;
        break;
    case TTipoDeColuna::Percentual:
        regra.minimo = 0;
        regra.maximo = 100;
        break;
    case TTipoDeColuna::Nome:
        regra.nome = true;
        break;
    case TTipoDeColuna::Data:
    case TTipoDeColuna::Hora:
    case TTipoDeColuna::DataHora:
    case TTipoDeColuna::Texto:
    case TTipoDeColuna::Marca:
        break;
    }
    return regra;
}

TRegraDeEntrada RegraDaColuna(const TColunaGravada& coluna) {
    TRegraDeEntrada regra = RegraDoTipo(coluna.tipo);
    regra.podeVazio = coluna.podeNulo;
    // A column's own bounds, when given, replace those of its kind; podeNulo alone decides whether
    // an empty entry passes.
    if (coluna.minimo)
        regra.minimo = coluna.minimo;
    if (coluna.maximo)
        regra.maximo = coluna.maximo;
    return regra;
}

TMemoryTable* NovaTabela(const TTabelaGravada& tabela, QObject* parent) {
    auto* t = new TMemoryTable(parent);
    t->addField(QStringLiteral("id"), TFieldType::Integer);
    // `updated_at` is compared as the text the back end gave, never reread as a time.
    if (tabela.versao == TVersao::Versao)
        t->addField(tabela.colunaDaVersao(), TFieldType::Integer);
    else if (tabela.versao == TVersao::AtualizadoEm)
        t->addField(tabela.colunaDaVersao(), TFieldType::Text);
    for (const TColunaGravada& c : tabela.colunas)
        t->addField(c.membro, TipoDoCampo(c.tipo)).setEntryRule(RegraDaColuna(c));
    return t;
}

TMemoryTable* NovaTabela(const TTabelaGravada& tabela, const QStringList& membros,
                         QObject* parent) {
    // Held in a unique_ptr so that the table is freed if coluna throws for an undeclared member.
    // The parent is set only after every field has been added.
    auto t = std::make_unique<TMemoryTable>();
    t->addField(QStringLiteral("id"), TFieldType::Integer);
    for (const QString& membro : membros) {
        const TColunaGravada* c = tabela.coluna(membro);
        t->addField(c->membro, TipoDoCampo(c->tipo)).setEntryRule(RegraDaColuna(*c));
    }
    t->setParent(parent);
    return t.release();
}
