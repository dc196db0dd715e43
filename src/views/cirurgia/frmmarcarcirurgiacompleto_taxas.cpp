// Room fees and payouts of the surgery: the two lists side by side under the procedures.
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"

#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/cirurgia/repassesdacirurgia.h"
#include "views/cirurgia/taxas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// A paid payout is locked: no value typed, no action cells.
bool RepasseNaoPago(const TRecordView& repasse) {
    return !repasse.asBoolean("repasse_pago");
}

} // namespace

QWidget* TfrmMarcarCirurgiaCompleto::CriarTaxasERepasses() {
    auto* painel = NovoPainel(this, "pnlTaxasERepasses");

    mRepasses = NovaTabelaDeRepasses(this);
    // A payout to someone who is no longer a doctor still shows who receives it.
    mRepasses->addCalculatedField("user_name", TFieldType::Text, [this](const TRecordView& r) {
        const QString usuario = r.asString("user_id");
        return QVariant(mListaDeMedicos->locate("user_id", usuario)
                            ? mListaDeMedicos->field("username").asString()
                            : usuario);
    });
    mRepasses->addCalculatedField("salvar", TFieldType::Text, [](const TRecordView& r) {
        return RepasseNaoPago(r) ? QVariant(QStringLiteral("Salvar")) : QVariant();
    });
    mRepasses->addCalculatedField("apagar", TFieldType::Text, [](const TRecordView& r) {
        return RepasseNaoPago(r) ? QVariant(QStringLiteral("Apagar")) : QVariant();
    });
    mRepasses->setObjectName("mRepasses");
    gridRepassePara = NovaGrade(
        painel, "gridRepassePara", mRepasses,
        {TGridColumn::data("user_name", "Repasse para").setWidth(220),
         TGridColumn::data("valor", "Valor")
             .setWidth(110)
             .setEditable()
             .setActiveWhen(RepasseNaoPago)
             .setRoleData(CelulaADireita),
         ColunaSalvar(mRepasses, 70)
             .setActiveWhen(RepasseNaoPago)
             .setRoleData(CelulaDeAcao(QColor(0x00, 0x64, 0xC8))),
         TGridColumn::action("apagar", "",
                             [this] {
                                 if (Dialogs::Question("Deseja apagar o repasse selecionado?"))
                                     ApagarCirurgiaRepasse(mRepasses->field("id").asInteger());
                             })
             .setWidth(70)
             .setActiveWhen(RepasseNaoPago)
             .setRoleData(CelulaCentrada)});
    ModeloDaGrade(gridRepassePara)->setPosting(TPosting::Pending);
    mRepasses->setSaveHook([this] { return SalvarCirurgiaRepasse(); });

    mTaxas = NovaTabelaDeTaxas(this);
    gridTaxaSala = NovaGradeDeTaxas(
        painel, mTaxas, 110, [this] { ApagarTaxa(); }, [this] { GetCirurgiaTaxas(); });
    // The same save, said in the dialog's footer when stored.
    mTaxas->setSaveHook([this] {
        return GravadoNoRodape(SalvarTaxa(this, mTaxas, [this] { GetCirurgiaTaxas(); }));
    });

    cbRepassePara = NovaLista(painel, "cbRepassePara");
    btnRepassePara = NovoBotao(painel, "btnRepassePara", "Adicionar");
    cbTaxaSala = NovaLista(painel, "cbTaxaSala");
    btnTaxaSala = NovoBotao(painel, "btnTaxaSala", "Adicionar");

    // Side by side, each half of the width, 16 pixels apart; the box fills the space between
    // the caption and the button.
    auto* layout = new QGridLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    auto* repasse = new QHBoxLayout;
    repasse->setSpacing(16);
    repasse->addWidget(NovoRotulo(painel, nullptr, "Repasse para"));
    repasse->addWidget(cbRepassePara, 1);
    repasse->addWidget(btnRepassePara);
    auto* taxa = new QHBoxLayout;
    taxa->setSpacing(16);
    taxa->addWidget(NovoRotulo(painel, nullptr, "Taxa de sala"));
    taxa->addWidget(cbTaxaSala, 1);
    taxa->addWidget(btnTaxaSala);
    layout->addLayout(repasse, 0, 0);
    layout->addLayout(taxa, 0, 1);
    layout->addWidget(gridRepassePara, 1, 0);
    layout->addWidget(gridTaxaSala, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);

    connect(cbTaxaSala, &QComboBox::textActivated, this,
            [](const QString& texto) { dm::DM->mTipoCirurgiaTaxas->locate("descricao", texto); });
    connect(btnTaxaSala, &QPushButton::clicked, this,
            &TfrmMarcarCirurgiaCompleto::btnTaxaSalaClick);
    connect(btnRepassePara, &QPushButton::clicked, this,
            &TfrmMarcarCirurgiaCompleto::InserirCirurgiaRepasse);
    return painel;
}

void TfrmMarcarCirurgiaCompleto::GetCirurgiaTaxas() {
    LerJuntas({LeituraDasTaxas()});
}

TLeituraJunta TfrmMarcarCirurgiaCompleto::LeituraDasTaxas() {
    return {"cirurgia_taxas?select=*&cirurgia_id=eq." + QString::number(cirurgiaId),
            [this](const RestResponse& r) {
                if (r.status == 200)
                    CarregarTaxas(*mTaxas, r.body);
                GetRestError("get", r.status, QString::fromUtf8(r.body));
                return true;
            }};
}

void TfrmMarcarCirurgiaCompleto::GetCirurgiaRepasse() {
    LerJuntas({LeituraDosRepasses()});
}

TLeituraJunta TfrmMarcarCirurgiaCompleto::LeituraDosRepasses() {
    return {"cirurgia_repasse?cirurgia_id=eq." + QString::number(cirurgiaId) + "&select=*",
            [this](const RestResponse& r) {
                if (r.status == 200) {
                    mRepasses->emptyTable();
                    mRepasses->appendJson(JsonParseArray(r.body));
                    mRepasses->first();
                }
                GetRestError("get", r.status, QString::fromUtf8(r.body));
                return true;
            }};
}

void TfrmMarcarCirurgiaCompleto::btnTaxaSalaClick() {
    if (cbTaxaSala->currentText().isEmpty()) {
        Dialogs::Message("Favor escolher a taxa de sala.");
        return;
    }
    // The fee added is the type the box shows.
    if (!dm::DM->mTipoCirurgiaTaxas->locate("descricao", cbTaxaSala->currentText()))
        return;
    if (!PostarEdicoes() || !CirurgiaGuardada())
        return;
    InserirTaxaDeSala();
}

void TfrmMarcarCirurgiaCompleto::InserirTaxaDeSala() {
    const TGravacao g = InserirTaxa(cirurgiaId, *dm::DM->mTipoCirurgiaTaxas, dtHorario->date());
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir a taxa de sala.");
        return;
    }
    cbTaxaSala->setCurrentIndex(0);
    GetCirurgiaTaxas();
}

void TfrmMarcarCirurgiaCompleto::InserirCirurgiaRepasse() {
    const QString para = cbRepassePara->currentText();
    if (para.isEmpty()) {
        Dialogs::Message("Escolha o profissional que receberá o repasse.");
        return;
    }
    if (!mListaDeMedicos->locate("username", para))
        return;
    const QString usuario = mListaDeMedicos->field("user_id").asString();
    if (!PostarEdicoes() || !CirurgiaGuardada())
        return;
    // A further payout starts from the value of the one selected in the list.
    const qint64 valor = mRepasses->recordCount() > 0 ? mRepasses->field("valor").asCents() : 0;
    const TGravacao g = InserirRepasse(cirurgiaId, usuario, valor, dtHorario->date());
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir o repasse.");
        return;
    }
    cbRepassePara->setCurrentIndex(0);
    GetCirurgiaRepasse();
}

bool TfrmMarcarCirurgiaCompleto::SalvarCirurgiaRepasse() {
    return GravadoNoRodape(VersaoGravada(this, mRepasses, GravarValorDoRepasse(*mRepasses),
                                         "Não foi possível salvar o repasse.",
                                         [this] { GetCirurgiaRepasse(); }));
}

void TfrmMarcarCirurgiaCompleto::ApagarTaxa() {
    PerguntarEApagarTaxa(*mTaxas, [this] { GetCirurgiaTaxas(); });
}

void TfrmMarcarCirurgiaCompleto::ApagarCirurgiaRepasse(qint64 id) {
    if (!mRepasses->locate("id", id))
        return;
    LinhaApagada(mRepasses, id, ApagarRepasse(*mRepasses), FalhaAoApagar,
                 [this] { GetCirurgiaRepasse(); });
}
