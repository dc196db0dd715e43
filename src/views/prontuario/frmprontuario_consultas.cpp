// The record window's list of the patient's consultations: a panel per appointment with a title
// bar that makes it current and a short summary of its record.
#include "views/prontuario/frmprontuario.h"

#include "componentes/kit.h"
#include "componentes/rotulosimples.h"
#include "views/maindm.h"
#include "views/resumoconsulta.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

// Background of every summary and of an unselected panel's frame; it is also the text colour of a
// selected title bar.
const QColor Fundo(0xfd, 0xfd, 0xfd);
// Colour of a selected consultation's title bar and of its panel's frame.
const QColor SelecaoEscura(0x3e, 0x3e, 0x3e);
// Height in pixels of a title bar; a panel's height is this plus its summary's height plus one.
constexpr int AlturaDoTitulo = 26;

// A title bar that hands itself to a callback when pressed, so the window can tell which
// consultation was clicked by the label's pointer and its "agendamentoId" property.
class TTituloConsulta : public TRotuloSimples {
public:
    TTituloConsulta(const QString& texto, QWidget* parent, std::function<void(QLabel*)> clique)
        : TRotuloSimples(texto, parent), m_clique(std::move(clique)) {}

protected:
    // The label's own press handling runs first; the callback then selects the consultation and
    // repaints every panel.
    void mousePressEvent(QMouseEvent* event) override {
        QLabel::mousePressEvent(event);
        m_clique(this);
    }

private:
    // Set once at construction; CriarVisualizacao passes a lambda that forwards the label to
    // SelecionarConsultaClick.
    std::function<void(QLabel*)> m_clique;
};

// The panel shows a 1-pixel frame of its own colour around the title bar and the summary; the
// summary's top covers the title bar's last pixel row.
class TPainelConsulta : public QFrame {
public:
    using QFrame::QFrame;
    QLabel* titulo = nullptr;
    QTextEdit* resumo = nullptr;

protected:
    // The children are placed by hand, not by a layout: both must be assigned before the first
    // resize. Only the widths follow the panel, so a 300-pixel-wide panel gives a 298-pixel title
    // bar and summary, and the summary keeps its own height.
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        titulo->setGeometry(1, 1, width() - 2, AlturaDoTitulo);
        resumo->setGeometry(1, AlturaDoTitulo, width() - 2, resumo->height());
    }
};

// Copies the widget's palette, changes one role and sets the copy back, so only that widget's
// colour changes.
void Colorir(QWidget* controle, QPalette::ColorRole papel, const QColor& cor) {
    QPalette cores = controle->palette();
    cores.setColor(papel, cor);
    controle->setPalette(cores);
}

} // namespace

// The panel is a child of the scroll area's content widget, which owns it; Consultas keeps only
// pointers to it and its two children.
void TfrmProntuario::CriarVisualizacao(qint64 agendamentoId, const QDate& data,
                                       const QString& horario, const QString& profissional,
                                       const QJsonValue& prontuario) {
    auto* painel = Novo<TPainelConsulta>(scrollConsultas->widget(), "pnlConsultas");
    painel->setFrameShape(QFrame::NoFrame);
    painel->setAutoFillBackground(true);

    // The date as dd.MM.yyyy, followed by a space and the time only when horario is not empty.
    const QString quando =
        data.toString("dd.MM.yyyy") + (horario.isEmpty() ? QString() : ' ' + horario);
    // The leading space pads the text from the bar's left edge; the lambda captures the window,
    // which owns the panel and so outlives the label.
    auto* titulo = Nomeado(new TTituloConsulta(" " + quando + " - " + profissional, painel,
                                               [this](QLabel* t) { SelecionarConsultaClick(t); }),
                           "pnlData");
    titulo->setAutoFillBackground(true);
    titulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont fonte = titulo->font();
    fonte.setPointSize(9);
    fonte.setBold(true);
    titulo->setFont(fonte);
    titulo->setCursor(Qt::PointingHandCursor);
    // Lets the click handler read the appointment straight from the label, without searching
    // Consultas.
    titulo->setProperty("agendamentoId", agendamentoId);

    auto* resumo = Novo<QTextEdit>(painel, "RichMemoDados");
    resumo->setFrameShape(QFrame::NoFrame);
    QFont letra = resumo->font();
    letra.setPointSize(9);
    resumo->setFont(letra);
    Colorir(resumo, QPalette::Base, Fundo);
    MostrarResumo(resumo, LinhasDaConsulta(ResumoDoProntuario(prontuario)));

    painel->titulo = titulo;
    painel->resumo = resumo;
    // The summary covers rows AlturaDoTitulo to AlturaDoTitulo + height - 1, and the extra pixel
    // is the bottom row of the frame: an 80-pixel summary gives a 107-pixel panel whose row 106
    // shows the frame colour.
    painel->setFixedHeight(AlturaDoTitulo + resumo->height() + 1);
    // Inserting at the count of panels already built puts this one under them, ahead of any other
    // item that follows them in the layout.
    m_consultas->insertWidget(int(Consultas.size()), painel);
    Consultas << TConsultas{agendamentoId, painel, titulo, resumo};
}

// Deleting a panel also deletes its title bar and summary, its children; the list is cleared so no
// pointer to them remains.
void TfrmProntuario::LimparConsultas() {
    for (const TConsultas& consulta : std::as_const(Consultas))
        delete consulta.pnlConsultas;
    Consultas.clear();
}

// The consultation is made current before the repaint; panels are matched by their title bar's
// pointer, so exactly one ends up painted as selected.
void TfrmProntuario::SelecionarConsultaClick(QLabel* pnlData) {
    SelecionarConsulta(pnlData->property("agendamentoId").toLongLong());
    for (const TConsultas& consulta : std::as_const(Consultas))
        PintarConsulta(consulta, consulta.pnlData == pnlData);
}

// A selected title bar is dark with light text and a dark frame; an unselected one takes the
// window's own palette, with its frame in the summary's background colour so that it does not
// show. The summary's background never changes.
void TfrmProntuario::PintarConsulta(const TConsultas& consulta, bool selecionada) {
    const QPalette padrao = palette();
    Colorir(consulta.pnlData, QPalette::Window,
            selecionada ? SelecaoEscura : padrao.color(QPalette::Window));
    Colorir(consulta.pnlData, QPalette::WindowText,
            selecionada ? Fundo : padrao.color(QPalette::WindowText));
    Colorir(consulta.pnlConsultas, QPalette::Window, selecionada ? SelecaoEscura : Fundo);
    Colorir(consulta.RichMemoDados, QPalette::Base, Fundo);
}
