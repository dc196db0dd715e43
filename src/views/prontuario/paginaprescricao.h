#pragma once

#include <QDate>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

// The sheets of the prescription window. Medicine pages and exam request pages stand side by
// side in their tab's work area and share their frame: button strip, header, content area and
// date strip. Page number n lives at position n - 1 of its list; a deleted page stays there,
// hidden, so positions never move. A number that no page was built for has no sheet.
struct TPaginaPrescricao {
    QWidget* pnlPagina = nullptr; // the sheet; none for a number no page was built for
    QWidget* pnlCabecalho = nullptr;
    QLabel* lblPacienteNome = nullptr;
    QLabel* lblPacienteId = nullptr;
    QLineEdit* edtTitulo = nullptr;
    QWidget* pnlButtons = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnApagar = nullptr;
    QToolButton* btnSelecionar = nullptr;
    QWidget* pnlData = nullptr;
    QLineEdit* edtData = nullptr;
    QScrollArea* pnlConteudo = nullptr;

    // Built and not deleted.
    bool NaTela() const;
};

// One medicine line of a route group.
struct TMedicamento {
    bool apagado = false;
    QWidget* pnlMedicamento = nullptr;
    QPushButton* btnApagar = nullptr;
    QLineEdit* edtMedicamento = nullptr;
    QPlainTextEdit* edtPosologia = nullptr;
};

// The lines of one route of administration on a page, under its heading.
struct TVia {
    bool apagado = false;
    QString Via;
    QLabel* lblVia = nullptr;
    QWidget* pnlVia = nullptr;
    QList<TMedicamento> Medicamentos;
};

struct TPaginaMedicamento : TPaginaPrescricao {
    QList<TVia> Via;
};

// One exam of an exam request page, with its observation.
struct TExame {
    bool apagado = false;
    QWidget* pnlExame = nullptr;
    QPushButton* btnApagar = nullptr;
    QLineEdit* edtExame = nullptr;
    QPlainTextEdit* edtObs = nullptr;
};

struct TPaginaExame : TPaginaPrescricao {
    QString Grupo; // the template group the page was built for; empty for "Nova página"
    QList<TExame> Exames;
};

// Where the sheets stand: each page's left edge and whether it is shown.
struct TFolha {
    bool visivel = false;
    int esquerda = 0;
};

constexpr int LarguraDaPagina = 570;

// The left edge of page `numero`, about to be built: 32 pixels right of the last visible page,
// or, with none, 16 from the work area's edge for page 1 and 32 for any other.
int EsquerdaDaNovaPagina(const QList<TFolha>& folhas, int numero);
// Hides the page at `posicao` and moves every later visible page left into the gap. Returns the
// number of the last visible page, or -1 when none is left.
int ApagarFolha(QList<TFolha>& folhas, int posicao);
// The number of the last visible page, or -1.
int UltimaFolhaVisivel(const QList<TFolha>& folhas);
// The number the doctor reads for the page at `posicao`: its place among the visible sheets,
// from the left (a stored page 9 shown third is page 3).
int NumeroNaTela(const QList<TFolha>& folhas, int posicao);

// The page's date as typed, day first; invalid when it is no date.
QDate DataDaPagina(const TPaginaPrescricao& pagina);
// Places a medicine or exam line's delete button, edit and memo across the line's width.
void PosicionarLinha(QWidget* linha);

// The control's closest container named `nome`: its line, its group, its page.
QWidget* Acima(QWidget* controle, const char* nome);

// Height of a posology or observation memo holding `linhas` lines of text.
int AlturaDoMemo(int linhas);
// Lines of a memo's text, as the memo counts them: none when empty, a last line break opens
// no line.
int LinhasDoTexto(const QString& texto);

// The sheets of a page list, for the routines above.
template <class Pagina> QList<const TPaginaPrescricao*> Paginas(const QList<Pagina>& lista) {
    QList<const TPaginaPrescricao*> paginas;
    for (const Pagina& p : lista)
        paginas << &p;
    return paginas;
}
QList<TFolha> FolhasDe(const QList<const TPaginaPrescricao*>& paginas);
// Puts the sheets where `folhas` says.
void MoverFolhas(const QList<const TPaginaPrescricao*>& paginas, const QList<TFolha>& folhas);
// Only the page numbered `selecionada` shows "Selecionado"; every other one "Selecionar".
void MostrarSelecao(const QList<const TPaginaPrescricao*>& paginas, int selecionada);
