#include "views/cirurgia/taxas.h"

#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/recordview.h"

#include <QTableView>

namespace {

bool NaoPaga(const TRecordView& taxa) {
    return !taxa.asBoolean("taxa_paga");
}

} // namespace

TMemoryTable* NovaTabelaDeTaxas(QObject* parent) {
    return Nomeado(new TMemoryTable({{"id", TFieldType::Integer},
                                     {"descricao", TFieldType::Text},
                                     {"valor", TFieldType::Money},
                                     {"taxa_paga", TFieldType::Boolean},
                                     {"salvar", TFieldType::Text},
                                     {"apagar", TFieldType::Text}},
                                    parent),
                   "mTaxas");
}

QTableView* NovaGradeDeTaxas(QWidget* parent, TMemoryTable* taxas, int larguraDoValor,
                             std::function<void()> apagar) {
    auto* grade = NovaGrade(parent, "gridTaxaSala", taxas,
                            {TGridColumn::data("descricao", "Taxa de sala").setWidth(220),
                             TGridColumn::data("valor", "Valor")
                                 .setWidth(larguraDoValor)
                                 .setEditable()
                                 .setNoNegative()
                                 .setActiveWhen(NaoPaga)
                                 .setRoleData(CelulaADireita),
                             ColunaSalvar(taxas, 70).setActiveWhen(NaoPaga).setRoleData(
                                 CelulaDeAcao(QColor(0x00, 0x64, 0xC8))),
                             TGridColumn::action("apagar", "", std::move(apagar))
                                 .setWidth(70)
                                 .setActiveWhen(NaoPaga)
                                 .setRoleData(CelulaCentrada)});
    ModeloDaGrade(grade)->setPosting(TPosting::Pending);
    taxas->setSaveHook([taxas] { return SalvarTaxa(*taxas); });
    return grade;
}

void CarregarTaxas(TMemoryTable& taxas, const QByteArray& lista) {
    taxas.emptyTable();
    taxas.appendJson(lista, [&taxas](const QJsonObject&) {
        if (!taxas.field("taxa_paga").asBoolean()) {
            taxas.field("salvar").setValue("Salvar");
            taxas.field("apagar").setValue("Apagar");
        }
    });
    taxas.sortOnFields(QStringList{"descricao"});
    taxas.first();
}

QByteArray CorpoDaTaxa(qint64 cirurgiaId, const TMemoryTable& tipos, const QDate& data) {
    return JsonObjectWriter::Spaced()
        .integer("cirurgia_id", cirurgiaId)
        .integer("tipo_cirurgia_taxa_id", tipos.field("id").asInteger())
        .text("descricao", tipos.field("descricao").asString())
        .date("data", data)
        .amountCents("valor", tipos.field("valor").asCents())
        .toJson();
}

bool SalvarTaxa(const TMemoryTable& taxas) {
    if (!NaoPaga(taxas.record(taxas.recNo())))
        return false;
    if (dm::DM->mTipoCirurgiaTaxas->field("descricao").asString().isEmpty()) {
        Dialogs::Message("Favor inserir a descrição do produto.");
        return false;
    }
    const QByteArray corpo =
        JsonObjectWriter::Spaced().amountCents("valor", taxas.field("valor").asCents()).toJson();
    const RestResponse r = RestPatch(
        "cirurgia_taxas?id=eq." + QString::number(taxas.field("id").asInteger()), corpo, true);
    if (GetRestError("atualizar", r.status, QString::fromUtf8(r.body), " Ciruriga - Taxas"))
        return false;
    // No row changed: the fee was deleted or paid at another station meanwhile.
    return !JsonParseArray(r.body).isEmpty();
}

void PerguntarEApagarTaxa(const TMemoryTable& taxas) {
    if (Dialogs::Question("Apagar a taxa de sala " + taxas.field("descricao").asString()))
        dm::DM->ApagarCirurgiaTaxas(taxas.field("id").asInteger());
}
