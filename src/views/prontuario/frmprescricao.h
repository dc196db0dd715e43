#pragma once

#include "views/prontuario/prescricao.h"

#include <QDialog>
#include <QVariant>

class QJsonObject;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TAbaDocumentos;
class QTableView;
class QToolButton;
class TMemoryTable;
struct TGravacao;

// Where the doctor issues one patient's documents: medicine prescriptions and exam requests on
// pages built at run time, certificates and reports. Each tab lists the doctor's templates above
// the patient's earlier documents; a click puts a template or an earlier line on the selected
// page. Medicine lines are stored as they are put on a page and as each field is left; exam
// requests live only on screen until printed.
class TfrmPrescricao : public QDialog {
    Q_OBJECT
public:
    using Abertura = void (TfrmPrescricao::*)();

    // Names the patient and the consultation new lines belong to (Id 0: none, as from the
    // patients page), creates the window owned by `owner`, runs `abertura` (one of the opening
    // methods below), shows it modally and frees it.
    static void Abrir(QWidget* owner, const TPrescricaoPaciente& paciente,
                      const TPrescricaoProntuario& prontuario, Abertura abertura);

    TfrmPrescricao(const TPrescricaoPaciente& paciente, const TPrescricaoProntuario& prontuario,
                   QWidget* parent = nullptr);
    ~TfrmPrescricao() override;

    // The medicine templates and the patient's lines; the consultation's stored pages rebuilt.
    void AbrirReceitasPorPaciente();
    // The exam templates and the patient's exam requests; no page is built.
    void AbrirExamesPorPaciente();
    // The certificate (report) templates and the patient's issued certificates (reports).
    void AbrirAtestadosPorPaciente();
    void AbrirLaudosPorPaciente();

    // Shows a medicine line on page `pagina` under its route, building the page (with the name,
    // the id text, the title and the date text) and the route group when they are not on
    // screen. Line id -1 with no route, medicine and posology is the blank line of a new page,
    // stored once something is typed into it.
    void MedicamentosInserirMedicamento(int pagina, const QString& nome, const QString& pacienteId,
                                        const QString& Data, const QString& Titulo,
                                        qint64 MedicamentoId, const QString& via,
                                        const QString& medicamento, const QString& posologia);
    // Shows an exam on page `pagina`, building the page for `grupo` when it is not on screen.
    void ExamesInserirExame(int pagina, const QString& grupo, const QString& nome,
                            const QString& pacienteId, const QString& exame, const QString& obs);

    // The value of a print template's variable on the active tab: the patient's name and id,
    // and on a documents tab its title, text and date; none for a name the tab does not give.
    QVariant frReport1GetValue(const QString& ParName) const;

    QProgressBar* Progress = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* tabMedicamentos = nullptr;
    QWidget* tabExames = nullptr;
    QWidget* tabAtestados = nullptr;
    QWidget* tabLaudos = nullptr;
    TAbaDocumentos* abaAtestados = nullptr;
    TAbaDocumentos* abaLaudos = nullptr;
    QScrollArea* ScrollBoxMedicamentos = nullptr;
    QScrollArea* ScrollBoxExames = nullptr;
    QToolButton* btnMedicamentosNovaPagina = nullptr;
    QToolButton* btnExamesNovaPagina = nullptr;
    QTableView* gridTemplatesMedicamentos = nullptr;
    QTableView* gridMedicamentos = nullptr;
    QTableView* gridTemplatesExames = nullptr;
    QTableView* gridExames = nullptr;
    QLabel* lblMedicamentosUltimas = nullptr;
    QLabel* lblExamesUltimos = nullptr;

    TMemoryTable* mTemplatesMedicamentos = nullptr;
    TMemoryTable* mMedicamentosPrescritos = nullptr;
    TMemoryTable* mRxMedicamentos = nullptr;
    TMemoryTable* mTemplatesExames = nullptr;
    TMemoryTable* mExames = nullptr;
    TMemoryTable* mRxExames = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing counts as leaving the field being typed in: it is stored first.
    void done(int r) override;

private:
    enum class TPaginas { Medicamentos, Exames };

    // Window, tabs, left columns and grids (frmprescricao.cpp).
    void CriarTabelas();
    QWidget* CriarAba(QWidget* aba, QWidget* coluna, QScrollArea* area);
    QWidget* CriarColuna(const QString& titulo, QToolButton* novaPagina, QTableView* modelos,
                         QLabel* anteriores, QTableView* lista);
    void CriarGrades();
    void FormResize();
    void PageControlChange(int index);
    void MostrarAba(QWidget* aba);
    void gridTemplatesMedicamentosCellClick(const QModelIndex& index);
    void gridMedicamentosCellClick(const QModelIndex& index);
    // Stores the current line of `lista` on the selected page and shows it there.
    void InserirMedicamentoDaLista(const TMemoryTable& lista);
    void btnMedicamentosNovaPaginaClick();
    void gridTemplatesExamesCellClick(const QModelIndex& index);
    void btnExamesNovaPaginaClick();

    // What both kinds of page share (frmprescricao_paginas.cpp).
    void CriarPagina(TPaginas tipo, TPaginaPrescricao& pagina, int numero, const QString& nome,
                     const QString& pacienteId, const QString& Titulo, const QString& Data);
    QScrollArea* Area(TPaginas tipo) const;
    QList<const TPaginaPrescricao*> PaginasDoTipo(TPaginas tipo) const;
    int& Selecionada(TPaginas tipo);
    TMemoryTable* Rx(TPaginas tipo) const;
    // The sheets follow the work area's height; the area widens to the last one.
    void AjustarArea(TPaginas tipo);
    void OnSelecionarPaginaClick(TPaginas tipo, int posicao);
    void OnApagarPaginaClick(TPaginas tipo, int posicao);
    void OnTituloExit(TPaginas tipo, int posicao);
    void OnDataExit(TPaginas tipo, int posicao);
    // A page's title or date sent: said when not stored; stored, its lines take it.
    void PaginaGravada(TPaginas tipo, int posicao, const TGravacao& gravacao, const QString& campo,
                       const QVariant& valor);
    // Every line of the page at `posicao` in its page's table takes the value.
    void AtualizarLinhasDaPagina(TPaginas tipo, int posicao, const QString& campo,
                                 const QVariant& valor);
    // A line of either kind in `parent`: the delete button, the bold edit and the memo sized
    // for its text.
    QWidget* CriarLinha(TPaginas tipo, QWidget* parent, const QString& texto,
                        const QString& memoTexto, QPushButton*& apagar, QLineEdit*& edit,
                        QPlainTextEdit*& memo);
    // A memo sized for its text, or with the Enter key one line taller, with what holds it.
    static void AjustarAlturaDoMemo(QPlainTextEdit* memo, QChar Key,
                                    const QList<QWidget*>& crescem);
    void SairDoCampo(QWidget* campo);

    // Medicine pages (frmprescricao_medicamentos.cpp).
    void MedicamentosCriarPagina(int pagina, const QString& nome, const QString& pacienteId,
                                 const QString& Data, const QString& Titulo, qint64 MedicamentoId,
                                 const QString& via, const QString& medicamento,
                                 const QString& posologia);
    void MedicamentosVerificarVia(int pagina, qint64 MedicamentoId, const QString& via,
                                  const QString& medicamento, const QString& posologia);
    void MedicamentosCriarVia(int pagina, qint64 MedicamentoId, const QString& via,
                              const QString& medicamento, const QString& posologia);
    void MedicamentosInserirMedicamentoNaReceita(int pagina, int ViaIndex, qint64 MedicamentoId,
                                                 const QString& medicamento,
                                                 const QString& posologia);
    void MedicamentosAjustarHeightPanelMedicamentos(int PagIndex, int ViaIndex);
    void OnMedicamentosLinhaExit(QWidget* campo);
    // The blank line of a new page, stored once something is typed into it.
    void SalvarLinhaEmBranco(int PagIndex, int ViaIndex, int MedIndex);
    void OnMedicamentosApagarClick(QWidget* linha);
    QList<qint64> IdsDaPagina(int posicao) const;
    // A stored row as a reply gave it becomes its line's in mRxMedicamentos (version, values);
    // a box still showing the line's former value shows the stored one, a box typed into keeps
    // its text.
    void MedicamentosTomarLinhaGravada(const QJsonObject& gravada);
    // The rows a page's change reached, each with its new version.
    void MedicamentosTomarLinhasGravadas(const TGravacao& gravacao);
    // The line at `chave` ("página-via-linha") while it is on screen, or null.
    TMedicamento* MedicamentoNaTela(const QString& chave);

    // Exam pages (frmprescricao_exames.cpp).
    void ExamesCriarPagina(int pagina, const QString& grupo, const QString& nome,
                           const QString& pacienteId, const QString& exame, const QString& obs);
    void ExamesInserirExameNaReceita(int pagina, const QString& exame, const QString& obs);
    void OnExamesLinhaExit(QWidget* campo);
    void OnExamesApagarClick(QWidget* linha);

    // Printing (frmprescricao_impressao.cpp).
    void LigarImpressao();
    // Previews the page at `posicao` through its kind's page template.
    void OnImprimirClick(TPaginas tipo, int posicao);
    // Stores the tab's document, prints it at once or previews it from `arquivo`, and reads the
    // tab's lists again.
    void ImprimirDocumento(TAbaDocumentos* aba, const QString& arquivo, bool previa);
    void btnImprimirMenuClick(TAbaDocumentos* aba);

    // The patient and the consultation new lines, certificates and reports belong to.
    const TPrescricaoPaciente Paciente;
    const TPrescricaoProntuario Prontuario;
    // The document in each documents tab's editor.
    TAtestado Atestado;
    TLaudo Laudo;
    // The medicine and exam request pages on screen, by number; a page whose sheet was deleted
    // keeps its place.
    QList<TPaginaMedicamento> PaginasMedicamentos;
    QList<TPaginaExame> PaginasExames;

    // The number of the page that receives the next medicine or exam; -1 for none (a new page).
    int MedicamentosPaginaSelecionada = 1;
    int ExamesPaginaSelecionada = 1;

    QWidget* m_colunaMedicamentos = nullptr;
    QWidget* m_colunaExames = nullptr;
    // Set once the window closes: the fields' exits have run.
    bool m_fechando = false;
};
