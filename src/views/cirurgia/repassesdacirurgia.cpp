/*
 * Declares the cirurgia_repasse table once and builds every request against it. Each change or
 * delete passes LinhaCarregada, so the request names the row as the list read it. The two
 * corrections differ in which fields they send and in how repasse_pago is written: the conference
 * sends it as quoted text, the statement as a JSON boolean. Both go through gravarRepasse, which
 * gives GravarComMarcas a separate body that clears the paid tick. NovaTabelaDeRepasses adds the
 * embedded fields and the action fields after the declared columns.
 */
#include "views/cirurgia/repassesdacirurgia.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/cirurgia/dadosdacirurgia.h"

namespace {

// A change of the current payout: the paid tick cleared goes first, alone; `corpo` writes the
// rest with the tick when the user set it.
TGravacao gravarRepasse(const TMemoryTable& t, const QByteArray& desmarcar,
                        const TCorpoComMarcas& corpo) {
    // MarcasDaLinha maps repasse_pago to the clearing body. The `corpo` callback gets the list of
    // ticks the user set and returns the body of the main change.
    return GravarComMarcas(TabelaDeRepasses(), LinhaCarregada(t, TabelaDeRepasses()),
                           MarcasDaLinha(t, {{"repasse_pago", desmarcar}}), corpo);
}

} // namespace

const TTabelaGravada& TabelaDeRepasses() {
    // A function-local static is built on the first call and returned as the same object
    // afterwards, so registration and every request share one description. The value column has a
    // minimum of 0.
    static const TTabelaGravada tabela{
        .tabela = "cirurgia_repasse",
        .este = "Este repasse",
        .colunas = {
            {.membro = "cirurgia_id", .rotulo = "Cirurgia", .tipo = TTipoDeColuna::Inteiro},
            {.membro = "user_id", .rotulo = "Repasse para"},
            {.membro = "data", .rotulo = "Data", .tipo = TTipoDeColuna::Data},
            {.membro = "valor", .rotulo = "Valor", .tipo = TTipoDeColuna::Dinheiro, .minimo = 0},
            {.membro = "observacoes", .rotulo = "Observações"},
            {.membro = "repasse_pago", .rotulo = "Repasse pago", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

namespace {

// Calling TabelaDeRepasses during this file's static initialisation builds and registers the table
// without any caller asking for it.
const bool tabelaDeRepassesRegistrada = RegistrarTabela(&TabelaDeRepasses);

} // namespace

TMemoryTable* NovaTabelaDeRepasses(QObject* parent, const QStringList& acoes) {
    using T = TFieldType;
    // The declared columns come first; the extra fields follow in this order. Each embedded field
    // names the member it is read from, for example username from users.username.
    TMemoryTable* repasses = NovaTabela(TabelaDeRepasses(), parent);
    repasses->addField("username", T::Text, "users.username");
    CamposDaCirurgiaEmbutida(repasses);
    repasses->addField("cirurgia_profissional", T::Text, "cirurgias.profissional");
    // Action cells are plain text fields with nothing to read from the reply; the lists fill them.
    for (const QString& acao : acoes)
        repasses->addField(acao, T::Text);
    return repasses;
}

TGravacao InserirRepasse(qint64 cirurgiaId, const QString& usuario, qint64 valorCentavos,
                         const QDate& data) {
    // A new payout always starts unpaid, with repasse_pago sent as the text "false".
    return InserirLinha(TabelaDeRepasses(), JsonObjectWriter::Spaced()
                                                .integer("cirurgia_id", cirurgiaId)
                                                .text("user_id", usuario)
                                                .amountCents("valor", valorCentavos)
                                                .text("repasse_pago", "false")
                                                .date("data", data)
                                                .toJson());
}

TGravacao GravarValorDoRepasse(const TMemoryTable& t) {
    // Only the value is sent, through GravarLinha with no ticks, so the paid flag is not touched.
    return GravarLinha(
        TabelaDeRepasses(), LinhaCarregada(t, TabelaDeRepasses()),
        JsonObjectWriter::Spaced().amountCents("valor", t.field("valor").asCents()).toJson());
}

TGravacao GravarRepasseNaConferencia(const TMemoryTable& t) {
    // The clearing body is a literal that writes false as quoted text, the same form the
    // conference uses for true.
    return gravarRepasse(t, R"({"repasse_pago" : "false"})", [&t](const QStringList& marcas) {
        JsonObjectWriter corpo = JsonObjectWriter::Spaced();
        corpo.trimmedText("observacoes", t.field("observacoes").asString())
            .amountCents("valor", t.field("valor").asCents());
        // When the user has not ticked it, the tick is left out of the body, so this request does
        // not change it.
        if (marcas.contains("repasse_pago"))
            corpo.text("repasse_pago", "true");
        return corpo.toJson();
    });
}

TGravacao GravarRepasseNoExtratoDeRepasse(const TMemoryTable& t) {
    // Here the clearing body is built with a JSON boolean false, the same form this correction
    // uses for true.
    return gravarRepasse(t, JsonObjectWriter::Spaced().boolean("repasse_pago", false).toJson(),
                         [&t](const QStringList& marcas) {
                             JsonObjectWriter corpo = JsonObjectWriter::Spaced();
                             corpo.trimmedText("observacoes", t.field("observacoes").asString());
                             if (marcas.contains("repasse_pago"))
                                 corpo.boolean("repasse_pago", true);
                             return corpo.toJson();
                         });
}

TGravacao ApagarRepasse(const TMemoryTable& t) {
    // The delete names the row as the list loaded it.
    return ApagarLinha(TabelaDeRepasses(), LinhaCarregada(t, TabelaDeRepasses()));
}
