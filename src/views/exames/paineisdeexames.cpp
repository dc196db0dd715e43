#include "views/exames/paineisdeexames.h"

#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/mascara.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/exames/carregarexames.h"
#include "views/exames/examescontroller.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

enum Coluna { ColData, ColTipo, ColArquivo };

// A file nobody has given a type yet is known by its name.
QVariant TipoOuArquivo(const TRecordView& linha, int role) {
    if (role == Qt::DisplayRole && linha.asString("descricao").isEmpty())
        return linha.asString("filename");
    return {};
}

// The two editable columns: the date typed through the date mask, the type picked from the
// exam names only. A value that did not change is not written back, so it sends nothing.
class TEditorDeExames : public QStyledItemDelegate {
public:
    TEditorDeExames(const TExamesController& controller, QObject* parent)
        : QStyledItemDelegate(parent), m_controller(controller) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == ColTipo) {
            auto* lista = new QComboBox(parent);
            if (m_controller.ListaDeExames)
                lista->addItems(*m_controller.ListaDeExames);
            return lista;
        }
        if (index.column() == ColData) {
            auto* edit = new QLineEdit(parent);
            UsarMascaraData(edit);
            return edit;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString atual = index.data(Qt::EditRole).toString();
        if (auto* lista = qobject_cast<QComboBox*>(editor))
            lista->setCurrentIndex(lista->findText(atual, Qt::MatchExactly));
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(atual);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QString atual = index.data(Qt::EditRole).toString();
        QString novo;
        if (auto* lista = qobject_cast<QComboBox*>(editor)) {
            if (lista->currentIndex() < 0)
                return;
            novo = lista->currentText();
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            try {
                novo = TextoParaData(edit->text()).toString("dd/MM/yyyy");
            } catch (const TEntradaInvalida& erro) {
                Dialogs::Message(erro.mensagem());
                return;
            }
        }
        if (novo != atual)
            model->setData(index, novo);
    }

private:
    const TExamesController& m_controller;
};

} // namespace

TPaineisDeExames::TPaineisDeExames(TExamesController& controller, QObject* parent)
    : QObject(parent), m_controller(controller) {
    mExames = NovaTabelaDeExames(this, true);
    mExames->setSaveHook([this] { return mExamesBeforePost(); });
}

QWidget* TPaineisDeExames::CriarGrid(const char* nome, const QLabel* paciente, QWidget* parent) {
    auto* grade = NovaGrade(
        parent, nome, mExames,
        {TGridColumn::data("data", "Data").setEditable().setWidth(100).setFooter(TFooter::Count),
         TGridColumn::data("descricao", "Tipo de exame")
             .setEditable()
             .setWidth(180)
             .setRoleData(TipoOuArquivo),
         TGridColumn::data("filename", "Nome do arquivo").setWidth(220),
         TGridColumn::action("abrir", {}, [this] { Abrir(); }).setWidth(66),
         ColunaSalvar([this] { Salvar(); }, 66).setRoleData(nullptr),
         TGridColumn::action("apagar", {}, [this] { Apagar(); }).setWidth(66)});
    grade->setItemDelegate(new TEditorDeExames(m_controller, grade));
    grade->setProperty("rotuloDoPaciente", QVariant::fromValue(const_cast<QLabel*>(paciente)));
    grade->installEventFilter(this);
    return ComRodape(grade, "lblRodapeExames", ColData);
}

void TPaineisDeExames::Get_Exames(qint64 pacienteId) {
    mExames->emptyTable();
    m_paciente = 0;
    const RestResponse r = Ler("exames?paciente_id=eq." + QString::number(pacienteId));
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    Carregar_Exames(r.body);
    m_paciente = pacienteId;
}

bool TPaineisDeExames::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // A panel shown for another patient than the one whose rows the table holds reads its
        // own; with no patient it shows nothing.
        const auto* rotulo = watched->property("rotuloDoPaciente").value<QLabel*>();
        const qint32 paciente = rotulo ? PacienteDoRotulo(rotulo) : 0;
        if (paciente > 0 && paciente != m_paciente)
            Get_Exames(paciente);
        else if (paciente <= 0 && m_paciente != 0) {
            mExames->emptyTable();
            m_paciente = 0;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TPaineisDeExames::Carregar_Exames(const QByteArray& json) {
    CarregarExames(*mExames, json);
}

void TPaineisDeExames::InserirArquivos(const QLabel* lblPaciente, QLabel* panel) {
    const qint32 paciente = PacienteDoRotulo(lblPaciente);
    if (paciente <= 0)
        return;
    const QStringList arquivos = Dialogs::OpenFileNames("Inserir arquivos");
    for (int i = 0; i < arquivos.size(); ++i)
        m_controller.UploadArquivo(i, paciente, "exames", QString::number(paciente), arquivos.at(i),
                                   panel);
    Get_Exames(paciente);
}

void TPaineisDeExames::AbrirTodosOsExames(QLabel* panel) {
    m_controller.AbrirTodos(*mExames, panel);
}

void TPaineisDeExames::GerarListaDeExames() {
    if (!m_controller.ListaDeExames)
        m_controller.Gerar_Lista_de_exames();
}

qint32 TPaineisDeExames::PacienteDoRotulo(const QLabel* rotulo) {
    bool ok = false;
    const qint32 id = rotulo->text().toInt(&ok);
    return ok && id > 0 ? id : 0;
}

void TPaineisDeExames::Abrir() {
    m_controller.AbrirExame(mExames->field("storage_key").asString(), pnlPreExameUpload);
}

void TPaineisDeExames::Salvar() {
    if (mExames->state() != TMemoryTable::State::Browse)
        mExames->post();
}

void TPaineisDeExames::Apagar() {
    const QString descricao = mExames->field("descricao").asString();
    const QString arquivo = mExames->field("filename").asString();
    if (!Dialogs::Question("Deseja apagar o exame " + (descricao.isEmpty() ? arquivo : descricao) +
                           "?"))
        return;
    const QString chave = mExames->field("storage_key").asString();
    // A row recorded without a file (an upload refused long ago) has nothing in storage.
    if (!chave.isEmpty()) {
        const std::optional<int> status = m_controller.ApagarArquivo(chave, pnlPreExameUpload);
        // The row goes only with its file, or when the file was already gone: a row deleted
        // first would leave the bytes in storage with nothing pointing at them.
        if (status != 200 && status != 404) {
            Dialogs::Message("O arquivo " + arquivo + " não foi apagado (" +
                             (status ? QString::number(*status) : "chave inválida") + ").");
            return;
        }
    }
    LinhaApagada(mExames, mExames->field("id").asInteger(), m_controller.Apagar_Exame(*mExames),
                 FalhaAoApagar, [this] { Get_Exames(m_paciente); });
}

bool TPaineisDeExames::mExamesBeforePost() {
    return VersaoGravada(this, mExames, m_controller.Salvar_Exame(*mExames),
                         "Não foi possível salvar o exame.", [this] { Get_Exames(m_paciente); });
}
