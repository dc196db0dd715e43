#pragma once

#include "componentes/textodigitado.h"
#include "views/prontuario/prescricao.h"
#include "views/prontuario/prescricaodocumentos.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TMemoryTable;

// One documents tab of the prescription window, certificates or reports: the signed-in user's
// templates above the patient's issued documents on the left, and the editor of one document on
// the right. A document starts from a template (the patient's name put into its text) or from
// the issued list, and is saved or deleted here; the editor works on the window's certificate or
// report, for the window's patient and consultation.
// Every control carries the name of its kind ("btnAtestadoSalvar", "btnLaudoSalvar"...).
class TAbaDocumentos : public QWidget {
    Q_OBJECT
public:
    // The tab of certificates, or of reports, for the patient and consultation given; the
    // editor works on `atestado` (`laudo`), which outlives the tab.
    TAbaDocumentos(TAtestado& atestado, const TPrescricaoPaciente& paciente,
                   const TPrescricaoProntuario& prontuario, QWidget* parent = nullptr);
    TAbaDocumentos(TLaudo& laudo, const TPrescricaoPaciente& paciente,
                   const TPrescricaoProntuario& prontuario, QWidget* parent = nullptr);

    TTipoDocumento Tipo() const { return m_tipo; }

    // The tab became the current one: reads the templates and the issued list that are not
    // loaded yet.
    void Carregar();
    // Reads both lists again, together: the templates and the patient's documents.
    void AbrirPorPaciente();

    // Puts a document into the editor and shows it. The disease code goes with a certificate,
    // so that a save sends back the one it was issued with.
    void Carregar_Documento_NoRecord(qint32 id, const QString& titulo, const QString& texto,
                                     const QDateTime& data, const QString& cid);
    // Stores the document in the editor; true when it is stored.
    bool Salvar();
    TMemoryTable* mTemplates = nullptr;  // mTemplatesAtestados / mTemplatesLaudos
    TMemoryTable* mDocumentos = nullptr; // mAtestados / mLaudos

    // Printing, which the prescription window answers: "Imprimir" and the arrow beside it that
    // opens the menu of the A5 and A4 previews.
    QPushButton* btnImprimir = nullptr;
    QToolButton* btnImprimirMenu = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* MenuItemA5 = nullptr;
    QAction* MenuItemA4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The lists named, read together.
    void LerListas(bool templates, bool documentos);
    // `cid`: the certificate's disease code; null for a report.
    TAbaDocumentos(TTipoDocumento tipo, TDocumento& documento, QString* cid,
                   const TPrescricaoPaciente& paciente, const TPrescricaoProntuario& prontuario,
                   QWidget* parent);
    QWidget* CriarColunaEsquerda();
    QWidget* CriarEditor();
    void Carregar_Documento_Edit();
    void gridTemplateCellClick();
    void gridDocumentosCellClick();
    void btnTemplatesAtualizarClick();
    void edtDataExit();
    // A document another station changed: shown as stored, with what was typed here kept.
    void MostrarGravadoComODigitado(const QJsonObject& gravado);
    void btnSalvarClick();
    void btnApagarClick();
    // The editor hidden and emptied, with its record.
    void FecharEditor();
    // The first click in a certificate list leaves its issued list bare: no titles, no lines.
    void EsconderTitulosDaLista();

    TTipoDocumento m_tipo;
    TDocumento& m_documento;
    // The stored row the editor shows (none for a new document), and what its boxes showed.
    TLinhaCarregada m_carregado;
    TTextoDigitado m_texto;
    QString* m_cid;
    const TPrescricaoPaciente& m_paciente;
    const TPrescricaoProntuario& m_prontuario;
    bool m_templatesAbertos = false;
    bool m_documentosAbertos = false;
    bool m_bloqueado = false;

    QTableView* m_gridTemplates = nullptr;
    QTableView* m_gridDocumentos = nullptr;
    QWidget* m_pnlDocumento = nullptr;
    QPushButton* m_btnApagar = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QLabel* m_lblNomeDoPaciente = nullptr;
    QLabel* m_lblId = nullptr;
    QLineEdit* m_edtTitulo = nullptr;
    QPlainTextEdit* m_mmTexto = nullptr;
    QLineEdit* m_edtData = nullptr;
    QLabel* m_edtEmitidoPor = nullptr;
};
