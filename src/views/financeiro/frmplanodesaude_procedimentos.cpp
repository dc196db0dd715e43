/*
 * Builds and runs the procedures page of the health plan window: a grid over sqlProcedimentos,
 * whose rows are the local copy's procedures for one price table, and a panel below it for typing
 * a new procedure. The description box searches the back end's catalogue when Enter is pressed,
 * fills mBaseProcedimentos, and picking an entry copies its code and porte into the panel. A new
 * procedure or an edited row goes to the back end first, and only then into the local copy through
 * Atualizar_PlanosDeSaude_Procedimentos_Local. After that, the list is read again from the copy,
 * either whole by GetProcedimentos or only the rows that changed by MostrarProcedimentosMudados.
 * The table being shown lives in the member tabelaId, which VerProcedimentos sets before anything
 * else reads it.
 */
#include "views/financeiro/frmplanodesaude.h"

#include "componentes/colunasnalargura.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/financeiro/planodesaude.h"
#include "views/financeiro/procedimentodatabela.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

namespace {

// The only values the kind column's editor offers, in this order.
const QStringList TiposDeProcedimento{"Consulta", "Exame", "Procedimento", "Cirurgia",
                                      "Lente de contato"};

// The kind of a procedure is chosen from the fixed list, never typed.
class TListaDeTipos : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A new combo box for each edit; its items are filled in setEditorData, not here.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return new QComboBox(parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* lista = static_cast<QComboBox*>(editor);
        lista->clear();
        lista->addItems(TiposDeProcedimento);
        // A cell whose text is not in the list gets index -1 and opens with nothing chosen;
        // leaving it so writes an empty text, which SalvarAlteracoesProcedimentos refuses.
        lista->setCurrentIndex(TiposDeProcedimento.indexOf(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // Stores the shown text, not the index.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

// The panel's numbers are typed and shown with a point, as the price lists print them, each
// within its column's limits; some take whole numbers only, though the column holds decimals.
TCaixaDeNumero* NumeroComPonto(QWidget* parent, const char* nome, const QString& membro,
                               int decimais, bool setas = false) {
    // membro must name a column of the procedures table; the box takes that column's limits, and
    // the lines below add the decimals and the point.
    auto* numero = NovoNumero(parent, nome, *TabelaDosProcedimentosDaTabela().coluna(membro));
    numero->setDecimals(decimais);
    numero->setComPonto(true);
    if (setas)
        numero->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    return numero;
}

// The description box's placeholder, shown in silver italics while the box is empty.
const QString Dica = "Procurar, aperte ENTER";

// The list's order, as its query gives it ("order by ordem NULLS LAST, descricao"): by number,
// those without one last, then by name, character by character as the file compares texts.
bool NaOrdemDaLista(const TRecordView& a, const TRecordView& b) {
    // A null ordem counts as after every number. For example, (ordem 2, "Z") comes before (ordem
    // 5, "A"), and (null, "A") comes after both.
    const QVariant ordemA = a.value("ordem");
    const QVariant ordemB = b.value("ordem");
    if (ordemA.isNull() != ordemB.isNull())
        return ordemB.isNull();
    // The long values are compared only when both rows have a number; two nulls, or equal numbers,
    // fall through to the description.
    if (!ordemA.isNull() && ordemA.toLongLong() != ordemB.toLongLong())
        return ordemA.toLongLong() < ordemB.toLongLong();
    // A case-sensitive comparison of the text's code units: with equal ordem, "Biopsia" sorts
    // before "biopsia".
    return a.asString("descricao") < b.asString("descricao");
}

// Rows changed by a save that the list takes one by one; more are read with the whole list.
constexpr qsizetype PoucasLinhas = 50;

} // namespace

// Builds the table behind the grid, the catalogue table, the grid, its save hook and the new-row
// panel, and wires the panel's signals. It runs once, while the window is built.
QWidget* TfrmPlanoDeSaude::CriarProcedimentos() {
    auto* pagina = NovoPainel(this, "tabProcedimentos");
    sqlProcedimentos = NovaTabela(TabelaDosProcedimentosDaTabela(), this);
    // Every row gets a computed "salvar" field whose text is always "Salvar".
    sqlProcedimentos->addCalculatedField("salvar", TFieldType::Text,
                                         [](const TRecordView&) { return QVariant("Salvar"); });
    sqlProcedimentos->setObjectName("sqlProcedimentos");
    // Holds only the last catalogue search, filled by CarregarBaseProcedimentosNoDataSet and read
    // by cbNovoDescricaoSelect and InserirProcedimento.
    mBaseProcedimentos = NovaTabela(TabelaDoCatalogo(), this);
    mBaseProcedimentos->setObjectName("mBaseProcedimentos");

    // Shorthand for an editable data column with a fixed width.
    const auto editavel = [](const QString& campo, const QString& titulo, int largura) {
        return TGridColumn::data(campo, titulo).setEditable().setWidth(largura);
    };
    // Description is the only data column that cannot be edited in the grid; the rest, including
    // both checks, can.
    dbgProcedimentos = NovaGrade(
        pagina, "dbgProcedimentos", sqlProcedimentos,
        {editavel("ordem", "Ordem", 55), editavel("codigo_tuss", "Código", 80),
         TGridColumn::data("descricao", "Descrição").setWidth(250).setPeso(3),
         editavel("custo", "Custo", 70), editavel("numero_auxiliares", "Número de auxiliares", 145),
         editavel("porte_anestesico", "Porte anestésico", 120), editavel("quantidade", "Qdade", 55),
         editavel("tipo_procedimento", "Tipo de procedimento", 145).setPeso(1),
         editavel("porte", "Porte", 50), editavel("fator", "Fator", 55), editavel("co", "CO", 50),
         editavel("valor", "Valor", 85),
         TGridColumn::check("ativo", "Ativo").setEditable().setWidth(50),
         TGridColumn::check("faturar_guia", "Faturar Guia Tiss").setEditable().setWidth(120),
         editavel("repasse_fixo", "Repasse fixo ($)", 115), ColunaSalvar(sqlProcedimentos, 90)});
    m_modeloProcedimentos = ModeloDaGrade(dbgProcedimentos);
    // "Salvar" whole and in view, the codes and numbers whole; the description takes the rest.
    new TColunasNaLargura(dbgProcedimentos);
    // A row's edits are held as pending instead of being written cell by cell.
    m_modeloProcedimentos->setPosting(TPosting::Pending);
    dbgProcedimentos->setItemDelegateForColumn(m_modeloProcedimentos->columnOf("tipo_procedimento"),
                                               new TListaDeTipos(dbgProcedimentos));
    // The hook reads the id of the row under the cursor. Its false return tells the grid that the
    // row was not taken.
    sqlProcedimentos->setSaveHook([this] {
        return SalvarAlteracoesProcedimentos(sqlProcedimentos->field("id").asInteger());
    });

    // Order and value have up/down arrows; order, assistants, quantity and CO take whole numbers
    // only, while fator and valor take two decimals.
    edtNovoOrdem = NumeroComPonto(pagina, "edtNovoOrdem", "ordem", 0, true);
    edtNovoCodigoTuss = NovaCaixa(pagina, "edtNovoCodigoTuss");
    cbNovoDescricao = Novo<QComboBox>(pagina, "cbNovoDescricao");
    // Typing does not add items or autocomplete. The items come only from a catalogue search.
    cbNovoDescricao->setEditable(true);
    cbNovoDescricao->setInsertPolicy(QComboBox::NoInsert);
    cbNovoDescricao->setCompleter(nullptr);
    cbNovoDescricao->lineEdit()->setPlaceholderText(Dica);
    // Only the placeholder colour changes; the typed text keeps the palette's normal colour.
    QPalette prata = cbNovoDescricao->lineEdit()->palette();
    prata.setColor(QPalette::PlaceholderText, QColor(0xc0, 0xc0, 0xc0));
    cbNovoDescricao->lineEdit()->setPalette(prata);
    // Keys reach the combo box itself, whose line edit is only its focus proxy.
    cbNovoDescricao->installEventFilter(this);
    edtNovoNumeroAuxiliares =
        NumeroComPonto(pagina, "edtNovoNumeroAuxiliares", "numero_auxiliares", 0);
    edtNovoPorteAnestesico = NovaCaixa(pagina, "edtNovoPorteAnestesico");
    edtNovoQuantidade = NumeroComPonto(pagina, "edtNovoQuantidade", "quantidade", 0);
    edtNovoPorte = NovaCaixa(pagina, "edtNovoPorte");
    edtNovoFator = NumeroComPonto(pagina, "edtNovoFator", "fator", 2);
    edtNovoCO = NumeroComPonto(pagina, "edtNovoCO", "co", 0);
    edtNovoValor = NumeroComPonto(pagina, "edtNovoValor", "valor", 2, true);
    auto* btnNovoProcedimento = NovoBotao(pagina, "btnNovoProcedimento", "Novo procedimento");

    auto* painel = new QGridLayout;
    // Each label sits in row 0 above its box in row 1, one column per pair, in this order.
    const std::pair<QString, QWidget*> caixas[] = {
        {"Ordem", edtNovoOrdem},
        {"Código", edtNovoCodigoTuss},
        {"Descrição", cbNovoDescricao},
        {"N. auxiliares", edtNovoNumeroAuxiliares},
        {"Porte anestésico", edtNovoPorteAnestesico},
        {"Qdade", edtNovoQuantidade},
        {"Porte", edtNovoPorte},
        {"Fator", edtNovoFator},
        {"CO", edtNovoCO},
        {"Valor", edtNovoValor},
    };
    int coluna = 0;
    for (const auto& [rotulo, caixa] : caixas) {
        painel->addWidget(NovoRotulo(pagina, nullptr, rotulo), 0, coluna);
        painel->addWidget(caixa, 1, coluna);
        // The description takes what the short boxes leave.
        if (caixa == cbNovoDescricao)
            painel->setColumnStretch(coluna, 1);
        else
            caixa->setFixedWidth(dynamic_cast<TCaixaDeNumero*>(caixa) ? 90 : 110);
        ++coluna;
    }
    // The button takes the column after the last box, which is column 10.
    painel->addWidget(btnNovoProcedimento, 1, coluna);

    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(dbgProcedimentos, 1);
    layout->addLayout(painel);

    // The hint reads in italics; what the user types does not.
    connect(cbNovoDescricao, &QComboBox::editTextChanged, this, [this](const QString& texto) {
        QFont fonte = cbNovoDescricao->lineEdit()->font();
        fonte.setItalic(texto.isEmpty());
        cbNovoDescricao->lineEdit()->setFont(fonte);
    });
    // The box starts empty and the signal above has not fired yet, so the italic font is set here
    // once.
    cbNovoDescricao->lineEdit()->setFont([this] {
        QFont italico = cbNovoDescricao->lineEdit()->font();
        italico.setItalic(true);
        return italico;
    }());
    // Fires only when an entry is picked from the popup, not on typing.
    connect(cbNovoDescricao, &QComboBox::textActivated, this,
            &TfrmPlanoDeSaude::cbNovoDescricaoSelect);
    // Reads the member tabelaId at click time, so the procedure goes into whichever table the page
    // shows now.
    connect(btnNovoProcedimento, &QPushButton::clicked, this,
            [this] { InserirProcedimento(tabelaId); });
    return pagina;
}

// Enter in the description box runs the catalogue search and opens its popup. Every other key and
// object goes to QDialog.
bool TfrmPlanoDeSaude::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbNovoDescricao && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // More than three characters are needed: "abcd" searches, while "abc" only opens the
            // popup with the previous search's items.
            if (cbNovoDescricao->currentText().size() > 3)
                GetBaseProcedimentos(cbNovoDescricao->currentText());
            cbNovoDescricao->showPopup();
            // The key is consumed so it goes no further than this filter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The member is set before the header and the read. The header names the plan from planoDeSaudeId,
// which must already point at this table's plan.
void TfrmPlanoDeSaude::VerProcedimentos(qint64 tabelaId) {
    this->tabelaId = tabelaId;
    Mostrar(tabProcedimentos, "  Procedimentos do plano de saúde: " + NomeDoPlano(planoDeSaudeId),
            "Voltar");
    GetProcedimentos(tabelaId);
}

// Keeps the cursor on the same procedure across the reload. The id is 0 when the list is empty,
// and the cursor falls back to the first row when that id is gone.
void TfrmPlanoDeSaude::GetProcedimentos(qint64 tabelaId) {
    const qint64 atual =
        sqlProcedimentos->isEmpty() ? 0 : sqlProcedimentos->field("id").asInteger();
    const QJsonArray linhas = LinhasDoBancoLocal("select * from plano_de_saude_procedimentos "
                                                 "where plano_de_saude_tabela_id = :tabela "
                                                 "order by ordem NULLS LAST, descricao",
                                                 {{"tabela", tabelaId}});
    // Repainting is off while the table is emptied and refilled, and back on at the end.
    dbgProcedimentos->setUpdatesEnabled(false);
    sqlProcedimentos->emptyTable();
    sqlProcedimentos->appendJson(linhas);
    if (!sqlProcedimentos->locate("id", atual))
        sqlProcedimentos->first();
    dbgProcedimentos->setUpdatesEnabled(true);
}

// A reply that GetRestError reports as an error leaves the catalogue and the box as they were. Any
// other status than 200 is ignored.
void TfrmPlanoDeSaude::GetBaseProcedimentos(const QString& texto) {
    const RestResponse r = Ler(BuscaDeProcedimentos(texto));
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    if (r.status == 200)
        CarregarBaseProcedimentosNoDataSet(r.body);
}

// Fills the catalogue table and the combo's items from one JSON array, collecting each row's
// description in the back end's order.
void TfrmPlanoDeSaude::CarregarBaseProcedimentosNoDataSet(const QByteArray& lista) {
    QStringList descricoes;
    mBaseProcedimentos->emptyTable();
    mBaseProcedimentos->appendJson(lista, [&descricoes](const QJsonObject& linha) {
        descricoes << JsonText(linha, "descricao");
    });
    // Only the table is sorted; the combo keeps the order collected above.
    mBaseProcedimentos->sortOnFields(QStringList{"descricao"});
    mBaseProcedimentos->first();
    // The list keeps the back end's order; emptying it would empty the typed text too.
    const QString digitado = cbNovoDescricao->currentText();
    // Keeps the edit-text and activation signals quiet while the items are replaced, so no handler
    // runs on the text that clear() removes.
    const QSignalBlocker calado(cbNovoDescricao);
    cbNovoDescricao->clear();
    cbNovoDescricao->addItems(descricoes);
    // No entry is chosen, and the text the user typed is put back.
    cbNovoDescricao->setCurrentIndex(-1);
    cbNovoDescricao->setEditText(digitado);
}

// Case-insensitive: picking "ECG" matches a catalogue row "ecg". The match also becomes the
// catalogue's current row, which the two lines below read. With no match, nothing changes.
void TfrmPlanoDeSaude::cbNovoDescricaoSelect(const QString& escolhido) {
    if (!mBaseProcedimentos->locate("descricao", escolhido, {.caseInsensitive = true}))
        return;
    edtNovoCodigoTuss->setText(mBaseProcedimentos->field("codigo_tuss").asString());
    edtNovoPorte->setText(mBaseProcedimentos->field("porte").asString());
}

// Validates the description, sends the new row to the back end, mirrors the rows it returns into
// the local copy, and then reloads the procedures and the plan list.
void TfrmPlanoDeSaude::InserirProcedimento(qint64 tabelaId) {
    const QString descricao = cbNovoDescricao->currentText();
    // A description of spaces only counts as empty.
    if (descricao.trimmed().isEmpty()) {
        Dialogs::Message("Favor inserir a descrição do procedimento.");
        cbNovoDescricao->setFocus();
        return;
    }
    // The kind comes only from the catalogue entry the description names; a description
    // typed by hand has none.
    const bool doCatalogo =
        mBaseProcedimentos->locate("descricao", descricao, {.caseInsensitive = true});
    const TNovoProcedimento novo{
        tabelaId,
        descricao,
        edtNovoCodigoTuss->text(),
        edtNovoFator->value(),
        qRound64(edtNovoNumeroAuxiliares->value()),
        qRound64(edtNovoOrdem->value()),
        edtNovoPorteAnestesico->text(),
        qRound64(edtNovoQuantidade->value()),
        doCatalogo ? mBaseProcedimentos->field("tipo_procedimento").asString() : QString(),
        edtNovoValor->value(),
        qRound64(edtNovoCO->value()),
        edtNovoPorte->text(),
    };
    const TGravacao gravacao = InserirProcedimentoDaTabela(novo);
    // When the back end refused the row, nothing is written locally and the panel keeps what was
    // typed.
    if (!gravacao.gravado()) {
        AvisarGravacao(gravacao, "Não foi possível salvar o procedimento.");
        return;
    }
    try {
        Atualizar_PlanosDeSaude_Procedimentos_Local(gravacao.linhas);
    } catch (const std::exception& erro) {
        // The back end already holds the row, so a failed local write is only reported; the reload
        // below still runs, reading the copy as it is.
        AvisarCopiaLocal(QString::fromUtf8(erro.what()));
    }
    GetProcedimentos(tabelaId);
    // The plan list is read again and its cursor returned to the current plan.
    GetPlanoDeSaude();
    sqlPlanoDeSaude->locate("id", planoDeSaudeId);
    // Only the code and the description are cleared; the other boxes keep their values for the
    // next procedure.
    edtNovoCodigoTuss->clear();
    cbNovoDescricao->clearEditText();
}

// The id argument is not used; everything is read from the row under the cursor of
// sqlProcedimentos.
bool TfrmPlanoDeSaude::SalvarAlteracoesProcedimentos(qint64) {
    // An empty kind is refused before anything is sent, and the row stays pending.
    if (sqlProcedimentos->field("tipo_procedimento").asString().isEmpty()) {
        Dialogs::Message("Obrigatório o preenchimento do tipo de procedimento.");
        return false;
    }
    // Whatever the reply, the list shows the local copy again once the row is posted; the
    // local write waits on requests too, and the read must not come before it.
    const auto depois = LerAoFimDoSalvamento();
    const TGravacao gravacao = GravarProcedimentoDaTabela(*sqlProcedimentos);
    if (gravacao.gravado()) {
        try {
            // Set only when the local write returns, and kept for the next read of the list.
            m_procedimentosMudados = Atualizar_PlanosDeSaude_Procedimentos_Local(gravacao.linhas);
        } catch (const std::exception& erro) {
            AvisarCopiaLocal(QString::fromUtf8(erro.what()));
        }
    }
    // When the row was changed or deleted at another station, the callback below reads the list
    // itself, so the guard's read is skipped.
    m_semReleitura = gravacao.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao ||
                     gravacao.resultado == TResultadoDaGravacao::ApagadoEmOutraEstacao;
    return VersaoGravada(this, sqlProcedimentos, gravacao,
                         "Não foi possível salvar o procedimento.", [this] {
                             // Takes the back end's rows into the copy before reading, so the list
                             // shows the other station's version.
                             AtualizarProcedimentosLocais();
                             GetProcedimentos(tabelaId);
                         });
}

// A false return is turned into an exception, so both failures end in the same warning.
void TfrmPlanoDeSaude::AtualizarProcedimentosLocais() {
    try {
        if (!Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal())
            throw std::runtime_error("o servidor não enviou os procedimentos alterados");
    } catch (const std::exception& erro) {
        AvisarCopiaLocal(QString::fromUtf8(erro.what()));
    }
}

// For example, ids {7, 9} on table 3 become "id in (:id0,:id1)", with tabela=3, id0=7 and id1=9.
void TfrmPlanoDeSaude::MostrarProcedimentosMudados(const TProcedimentosMudados& mudados) {
    // The page's table copied or dropped whole, or more than a few rows: the whole list.
    if (mudados.todos || mudados.tabelas.contains(QString::number(tabelaId)) ||
        mudados.ids.size() > PoucasLinhas) {
        GetProcedimentos(tabelaId);
        return;
    }
    // The same cursor rule as GetProcedimentos: stay on the current id, else go to the first row.
    const qint64 atual =
        sqlProcedimentos->isEmpty() ? 0 : sqlProcedimentos->field("id").asInteger();
    QStringList marcas;
    QVariantMap valores{{"tabela", tabelaId}};
    for (qsizetype i = 0; i < mudados.ids.size(); ++i) {
        marcas << ":id" + QString::number(i);
        valores.insert("id" + QString::number(i), mudados.ids[i]);
    }
    // Only the ids that are still in this table come back, so a row that moved to another table is
    // removed below and is not added again.
    const QJsonArray linhas = LinhasDoBancoLocal("select * from plano_de_saude_procedimentos where "
                                                 "plano_de_saude_tabela_id = :tabela and id in (" +
                                                     marcas.join(',') + ")",
                                                 valores);
    dbgProcedimentos->setUpdatesEnabled(false);
    // The rows as the list had them go (also one that left this table) and come back as the copy
    // has them now, in the list's order.
    for (const qint64 id : mudados.ids)
        while (sqlProcedimentos->locate("id", id))
            sqlProcedimentos->deleteRow();
    sqlProcedimentos->appendJson(linhas);
    // Appended rows land at the end; sorting puts them where a full read would.
    sqlProcedimentos->sortBy(NaOrdemDaLista);
    if (!sqlProcedimentos->locate("id", atual))
        sqlProcedimentos->first();
    dbgProcedimentos->setUpdatesEnabled(true);
}
