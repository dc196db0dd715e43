/*
 * Builds the refunds window's in-memory table, the list request for a period and the bodies for
 * new and corrected refunds, all tied to one shared declaration of the `reembolsos` table. Loading
 * fills the derived columns (doctor name, button captions) row by row and then orders the rows.
 * Inserting, saving and deleting go through the shared writers with that declaration and the
 * version held by the grid's current row. The two save paths share one helper and differ only in
 * the body they build from the ticked flags.
 */
#include "views/financeiro/reembolso.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/cirurgia/listademedicos.h"

TMemoryTable* NovaTabelaDeReembolsos(QObject* parent) {
    // The declared columns read what is typed by their rules (no negative value, no blank
    // description); the rest is shown only.
    auto* reembolsos = NovaTabela(TabelaDeReembolsos(), parent);
    reembolsos->addField("data", TFieldType::Date);
    reembolsos->addField("profissional", TFieldType::Text);
    // Holds the back end's user id; the `profissional` column beside it is filled with the
    // doctor's name when the rows load.
    reembolsos->addField("user_id", TFieldType::Text, "profissional");
    // `salvar` and `apagar` carry only the captions of the row's buttons, written for every row in
    // CarregarReembolsos.
    reembolsos->addField("salvar", TFieldType::Text);
    reembolsos->addField("apagar", TFieldType::Text);
    reembolsos->setObjectName("mReembolsos");
    return reembolsos;
}

QString UrlDosReembolsos(const QDate& inicio, const QDate& fim, const QString& filtros) {
    // `data` is a day: "lte." the end day itself, so a refund dated the day after the period
    // is not listed (nor paid) in two periods.
    return "reembolsos?select=*&data=gte." + inicio.toString(Qt::ISODate) + "&data=lte." +
           fim.toString(Qt::ISODate) + filtros;
}

void CarregarReembolsos(TMemoryTable* reembolsos, const QByteArray& resposta,
                        const TMemoryTable* medicos) {
    // Emptied before appending, so the previous period's rows never mix with the new reply.
    reembolsos->emptyTable();
    reembolsos->appendJson(resposta, [&](const QJsonObject&) {
        // A user id with no doctor in `medicos` gets the empty name that NomeDoMedico gives.
        reembolsos->field("profissional")
            .setValue(NomeDoMedico(medicos, reembolsos->field("user_id").asString()));
        reembolsos->field("salvar").setValue("Salvar");
        reembolsos->field("apagar").setValue("Apagar");
    });
    // The request asks for no order, so the grid's order comes only from this sort by date.
    reembolsos->sortOnFields(QStringList{"data"}, true);
    // The first row after sorting becomes the current one.
    reembolsos->first();
}

QByteArray CorpoDoNovoReembolso(const TNovoReembolso& reembolso) {
    // A new refund always starts unpaid; the description is trimmed and the value goes in cents.
    return JsonObjectWriter::Spaced()
        .date("data", reembolso.data)
        .trimmedText("descricao", reembolso.descricao)
        .text("profissional", reembolso.profissional)
        .boolean("pago", false)
        .amountCents("valor", reembolso.valorCentavos)
        .toJson();
}

const TTabelaGravada& TabelaDeReembolsos() {
    // Built once, on the first call, and shared by every caller; `minimo = 0` is what refuses a
    // negative value.
    static const TTabelaGravada tabela{
        .tabela = "reembolsos",
        .este = "Este reembolso",
        .colunas = {
            {.membro = "descricao", .rotulo = "Descrição", .tipo = TTipoDeColuna::Nome},
            {.membro = "valor", .rotulo = "Valor", .tipo = TTipoDeColuna::Dinheiro, .minimo = 0},
            {.membro = "pago", .rotulo = "Pago", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

namespace {

// Runs the registration during static initialisation; the flag itself is never read.
const bool tabelaDeReembolsosRegistrada = RegistrarTabela(&TabelaDeReembolsos);

} // namespace

TGravacao InserirReembolso(const TNovoReembolso& reembolso) {
    return InserirLinha(TabelaDeReembolsos(), CorpoDoNovoReembolso(reembolso));
}

namespace {

// The paid flag cleared goes first, alone; then `corpo` with the flag when the user set it.
TGravacao gravarReembolso(const TMemoryTable& t, const TCorpoComMarcas& corpo) {
    // The body that clears `pago` is the only flag body given, so clearing it travels as a
    // separate request from the rest.
    return GravarComMarcas(
        TabelaDeReembolsos(), LinhaCarregada(t, TabelaDeReembolsos()),
        MarcasDaLinha(t, {{"pago", JsonObjectWriter::Spaced().boolean("pago", false).toJson()}}),
        corpo);
}

} // namespace

TGravacao GravarReembolso(const TMemoryTable& t) {
    return gravarReembolso(t, [&t](const QStringList& marcas) {
        JsonObjectWriter corpo = JsonObjectWriter::Spaced();
        // `pago` goes as true only when the user ticked it; description and value are written on
        // every save.
        if (marcas.contains("pago"))
            corpo.boolean("pago", true);
        return corpo.trimmedText("descricao", t.field("descricao").asString())
            .amountCents("valor", t.field("valor").asCents())
            .toJson();
    });
}

TGravacao GravarReembolsoNoRepasse(const TMemoryTable& t) {
    // An empty body when the flag was not ticked, so this path writes nothing but the flag.
    return gravarReembolso(t, [](const QStringList& marcas) {
        return marcas.contains("pago") ? JsonObjectWriter::Spaced().boolean("pago", true).toJson()
                                       : QByteArray();
    });
}

TGravacao ApagarReembolso(const TMemoryTable& t) {
    // The delete names the version the grid read for this row.
    return ApagarLinha(TabelaDeReembolsos(), LinhaCarregada(t, TabelaDeReembolsos()));
}
