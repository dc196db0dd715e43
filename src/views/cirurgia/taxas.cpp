#include "views/cirurgia/taxas.h"

#include "componentes/colunasnalargura.h"
#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/dm.h"
#include "platform/dialogs.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/recordview.h"
#include "views/cirurgia/dadosdacirurgia.h"

#include <QTableView>

namespace {

bool NaoPaga(const TRecordView& taxa) {
    return !taxa.asBoolean("taxa_paga");
}

QString Logico(bool valor) {
    return valor ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

TMemoryTable* NovaTabelaDeTaxas(QObject* parent) {
    TMemoryTable* taxas = Nomeado(NovaTabela(TabelaDeTaxas(), parent), "mTaxas");
    // Neither list shows the paid tick: a fee's actions follow it as it was read.
    taxas->addCalculatedField("salvar", TFieldType::Text, [](const TRecordView& taxa) {
        return NaoPaga(taxa) ? QVariant(QStringLiteral("Salvar")) : QVariant();
    });
    taxas->addCalculatedField("apagar", TFieldType::Text, [](const TRecordView& taxa) {
        return NaoPaga(taxa) ? QVariant(QStringLiteral("Apagar")) : QVariant();
    });
    return taxas;
}

TMemoryTable* NovaListaDeTaxas(QObject* parent, const QStringList& acoes) {
    TMemoryTable* taxas = NovaTabela(TabelaDeTaxas(), parent);
    CamposDaCirurgiaEmbutida(taxas);
    for (const QString& acao : acoes)
        taxas->addField(acao, TFieldType::Text);
    return taxas;
}

QTableView* NovaGradeDeTaxas(QWidget* parent, TMemoryTable* taxas, int larguraDoValor,
                             std::function<void()> apagar, std::function<void()> recarregar) {
    auto* grade =
        NovaGrade(parent, "gridTaxaSala", taxas,
                  {TGridColumn::data("descricao", "Taxa de sala").setWidth(220).setPeso(1),
                   TGridColumn::data("valor", "Valor")
                       .setWidth(larguraDoValor)
                       .setEditable()
                       .setActiveWhen(NaoPaga)
                       .setRoleData(CelulaADireita),
                   ColunaSalvar(taxas, 70).setActiveWhen(NaoPaga).setRoleData(
                       CelulaDeAcao(QColor(0x00, 0x64, 0xC8))),
                   TGridColumn::action("apagar", "", std::move(apagar))
                       .setWidth(70)
                       .setActiveWhen(NaoPaga)
                       .setRoleData(CelulaCentrada)});
    ModeloDaGrade(grade)->setPosting(TPosting::Pending);
    // "Salvar" and "Apagar" whole beside a long fee's name, in a dialog's narrow column too.
    new TColunasNaLargura(grade);
    taxas->setSaveHook([parent, taxas, recarregar = std::move(recarregar)] {
        return SalvarTaxa(parent, taxas, recarregar);
    });
    return grade;
}

void CarregarTaxas(TMemoryTable& taxas, const QByteArray& lista) {
    taxas.emptyTable();
    taxas.appendJson(lista);
    taxas.sortOnFields(QStringList{"descricao"});
    taxas.first();
}

const TTabelaGravada& TabelaDeTaxas() {
    static const TTabelaGravada tabela{
        .tabela = "cirurgia_taxas",
        .este = "Esta taxa de sala",
        .genero = TGenero::Feminino,
        .colunas = {
            {.membro = "cirurgia_id", .rotulo = "Cirurgia", .tipo = TTipoDeColuna::Inteiro},
            {.membro = "descricao", .rotulo = "Taxa de sala"},
            {.membro = "valor", .rotulo = "Valor", .tipo = TTipoDeColuna::Dinheiro, .minimo = 0},
            {.membro = "observacoes", .rotulo = "Observações"},
            {.membro = "cobrar_taxa", .rotulo = "Cobrar taxa", .tipo = TTipoDeColuna::Marca},
            {.membro = "taxa_paga", .rotulo = "Taxa paga", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

namespace {

const bool tabelaDeTaxasRegistrada = RegistrarTabela(&TabelaDeTaxas);

} // namespace

QByteArray CorpoDaTaxa(qint64 cirurgiaId, const TMemoryTable& tipos, const QDate& data) {
    return JsonObjectWriter::Spaced()
        .integer("cirurgia_id", cirurgiaId)
        .integer("tipo_cirurgia_taxa_id", tipos.field("id").asInteger())
        .text("descricao", tipos.field("descricao").asString())
        .date("data", data)
        .amountCents("valor", tipos.field("valor").asCents())
        .toJson();
}

TGravacao InserirTaxa(qint64 cirurgiaId, const TMemoryTable& tipos, const QDate& data) {
    return InserirLinha(TabelaDeTaxas(), CorpoDaTaxa(cirurgiaId, tipos, data));
}

TGravacao GravarValorDaTaxa(const TMemoryTable& taxas) {
    return GravarLinha(
        TabelaDeTaxas(), LinhaCarregada(taxas, TabelaDeTaxas()),
        JsonObjectWriter::Spaced().amountCents("valor", taxas.field("valor").asCents()).toJson());
}

namespace {

// The conference and the payout statement send the same members; `pagaComoTexto`: the paid tick
// as the quoted text the conference writes, or a bare boolean.
TGravacao gravarTaxaDaLista(const TMemoryTable& t, bool pagaComoTexto) {
    const auto paga = [pagaComoTexto](JsonObjectWriter& corpo, bool valor) -> JsonObjectWriter& {
        return pagaComoTexto ? corpo.text("taxa_paga", Logico(valor))
                             : corpo.boolean("taxa_paga", valor);
    };
    JsonObjectWriter desmarcar = JsonObjectWriter::Spaced();
    paga(desmarcar, false);
    return GravarComMarcas(TabelaDeTaxas(), LinhaCarregada(t, TabelaDeTaxas()),
                           MarcasDaLinha(t, {{"taxa_paga", desmarcar.toJson()}}),
                           [&](const QStringList& marcas) {
                               JsonObjectWriter corpo = JsonObjectWriter::Spaced();
                               corpo.trimmedText("observacoes", t.field("observacoes").asString())
                                   .amountCents("valor", t.field("valor").asCents())
                                   .text("cobrar_taxa", Logico(t.field("cobrar_taxa").asBoolean()));
                               if (marcas.contains("taxa_paga"))
                                   paga(corpo, true);
                               return corpo.toJson();
                           });
}

} // namespace

TGravacao GravarTaxaNaConferencia(const TMemoryTable& taxas) {
    return gravarTaxaDaLista(taxas, true);
}

TGravacao GravarTaxaNoRepasse(const TMemoryTable& taxas) {
    return gravarTaxaDaLista(taxas, false);
}

TGravacao ApagarTaxa(const TMemoryTable& taxas) {
    return ApagarLinha(TabelaDeTaxas(), LinhaCarregada(taxas, TabelaDeTaxas()));
}

bool SalvarTaxa(QWidget* janela, TMemoryTable* taxas, const std::function<void()>& recarregar) {
    if (!NaoPaga(taxas->record(taxas->recNo())))
        return false;
    if (dm::DM->mTipoCirurgiaTaxas->field("descricao").asString().isEmpty()) {
        Dialogs::Message("Favor inserir a descrição do produto.");
        return false;
    }
    return VersaoGravada(janela, taxas, GravarValorDaTaxa(*taxas),
                         "Não foi possível salvar a taxa de sala.", recarregar);
}

void PerguntarEApagarTaxa(TMemoryTable& taxas, const std::function<void()>& recarregar) {
    if (!Dialogs::Question("Apagar a taxa de sala " + taxas.field("descricao").asString()))
        return;
    const qint64 id = taxas.field("id").asInteger();
    LinhaApagada(&taxas, id, ApagarTaxa(taxas), FalhaAoApagar, recarregar);
}
