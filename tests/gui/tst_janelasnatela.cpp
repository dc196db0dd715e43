// Every window on the clinic's smallest laptop screen (1366 x 768), against the demo clinic:
// opened as the program opens it, each window lies on the screen and carries a title of its own
// (never its object's or class's name); every visible button, box and grid lies on the screen and
// inside the part of its window that shows (a scroll area's content may scroll); no caption's
// text is wider than its label; no grid title is cut; every action column a grid declares
// ("Salvar", "Apagar", "Dar baixa"...) lies whole inside the grid's view without scrolling
// sideways, on every row, on an empty list as on a list filled as a clinic's is; a batch number
// reads whole. Each page of a tab is looked at as the user reaches it, the main window's pages
// included.
#include "componentes/textoguardado.h"
#include "core/createlocaldatabase.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "shell/frmalterarhorarios.h"
#include "shell/frmmain.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/demobackend.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "views/acesso/frmusers.h"
#include "views/acesso/resourcelessloginform.h"
#include "views/autorizacoes/frmgerarguiasadt.h"
#include "views/cirurgia/frmcentrocirurgicosala.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"
#include "views/cirurgia/frmprodutosconsumo.h"
#include "views/consultas/frmmarcarconsulta.h"
#include "views/estoque/frmcadastrodeprodutos.h"
#include "views/estoque/frmfabricantes.h"
#include "views/estoque/frmfornecedores.h"
#include "views/estoque/frmimportarnotafiscalentrada.h"
#include "views/estoque/frmprodutosentrada.h"
#include "views/estoque/frmprodutosestoque.h"
#include "views/estoque/frmprodutossaida.h"
#include "views/exames/examescontroller.h"
#include "views/faturamento/frmcirurgiaguiassadt.h"
#include "views/faturamento/frmconferircirurgiasprodutos.h"
#include "views/faturamento/frmconferircirurgiastaxas.h"
#include "views/financeiro/cadastros.h"
#include "views/financeiro/frmextrato.h"
#include "views/financeiro/frmfinanceirolistapagamentos.h"
#include "views/financeiro/frmplanodesaude.h"
#include "views/financeiro/frmreembolsos.h"
#include "views/financeiro/frmrepassecompleto.h"
#include "views/financeiro/frmtipocirurgiaprodutos.h"
#include "views/maindm.h"
#include "views/pacientes/frmalterarnomepaciente.h"
#include "views/pacientes/frmcadastropaciente.h"
#include "views/pacientes/frmprocurarpacientes.h"
#include "views/pagamentos/frmrecebercirurgia.h"
#include "views/prontuario/frmprescricao.h"
#include "views/prontuario/frmprontuario.h"
#include "views/rastreio/frmrastreamentomedicamentos.h"
#include "views/rastreio/frmrastreamentosaida.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace tst_janelasnatela {

namespace {

QString Nome(const QWidget* w) {
    const QString nome = w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) +
           (nome.isEmpty() ? QString() : " " + nome);
}

// A button, a box or a grid: what a user clicks or types into.
bool EhControle(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

QRect NaJanela(const QWidget* w, const QWidget* janela) {
    return {w->mapTo(janela, QPoint(0, 0)), w->size()};
}

// The parent that cuts the control off (or the window itself), empty when it shows whole; the
// content of a scroll area scrolls into view and counts as shown.
QString OndeCorta(const QWidget* w, const QWidget* janela) {
    const QRect area = NaJanela(w, janela);
    for (const QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget()) {
        const auto* rolagem = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
        if (rolagem && rolagem->viewport() == p)
            return {};
        if (!NaJanela(p, janela).contains(area))
            return Nome(p);
    }
    return janela->rect().contains(area) ? QString() : "a janela";
}

bool DentroDeUmaGrade(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// How wide a label's text runs.
int LarguraDoTexto(const QLabel* rotulo) {
    const QString texto = rotulo->text();
    if (Qt::mightBeRichText(texto) && rotulo->textFormat() != Qt::PlainText) {
        QTextDocument documento;
        documento.setDefaultFont(rotulo->font());
        documento.setDocumentMargin(0);
        documento.setHtml(texto);
        return int(std::ceil(documento.idealWidth()));
    }
    int largura = 0;
    for (const QString& linha : texto.split('\n'))
        largura = std::max(largura, rotulo->fontMetrics().horizontalAdvance(linha));
    return largura;
}

// The room a label gives its text, as QLabel lays it out.
int EspacoDoTexto(const QLabel* rotulo) {
    int espaco = rotulo->contentsRect().width() - 2 * rotulo->margin();
    if (rotulo->indent() > 0)
        espaco -= rotulo->indent();
    else if (rotulo->indent() < 0 && rotulo->frameWidth() > 0)
        espaco -= rotulo->fontMetrics().horizontalAdvance('x') / 2;
    return espaco;
}

void TitulosCortados(const QAbstractItemView* grade, QStringList& problemas) {
    const QHeaderView* cabecalho = nullptr;
    if (const auto* tabela = qobject_cast<const QTableView*>(grade))
        cabecalho = tabela->horizontalHeader();
    else if (const auto* arvore = qobject_cast<const QTreeView*>(grade))
        cabecalho = arvore->header();
    if (!cabecalho || !cabecalho->isVisible() || !grade->model())
        return;
    const int margem =
        2 * cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho);
    // A header that highlights the chosen row draws the titles in bold once a row is chosen.
    QFont letra = cabecalho->font();
    letra.setBold(letra.bold() || cabecalho->highlightSections());
    const QFontMetrics medida(letra);
    const bool duasLinhas = (cabecalho->defaultAlignment() & Qt::TextWordWrap) &&
                            cabecalho->textElideMode() == Qt::ElideNone &&
                            cabecalho->height() >= 2 * medida.lineSpacing();
    for (int coluna = 0; coluna < cabecalho->count(); ++coluna) {
        if (cabecalho->isSectionHidden(coluna) || cabecalho->sectionSize(coluna) == 0)
            continue;
        const QString titulo =
            grade->model()->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
        int largura = 0;
        for (const QString& linha : titulo.split('\n'))
            largura = std::max(largura, medida.horizontalAdvance(linha));
        // A header two lines tall wraps a title at a blank: its wider line must fit.
        if (duasLinhas)
            for (qsizetype i = titulo.indexOf(' '); i > 0; i = titulo.indexOf(' ', i + 1))
                largura = std::min(largura, std::max(medida.horizontalAdvance(titulo.left(i)),
                                                     medida.horizontalAdvance(titulo.mid(i + 1))));
        if (largura > 0 && cabecalho->sectionSize(coluna) < largura + margem)
            problemas << QString("%1: título \"%2\" cortado (%3 px de %4)")
                             .arg(Nome(grade), titulo)
                             .arg(cabecalho->sectionSize(coluna))
                             .arg(largura + margem);
    }
}

// An untitled column whose every row shows the same short text is a column of buttons
// ("Abrir", "Apagar"): it reads whole, and lies in the grid's view without scrolling sideways.
void AcoesCortadas(const QAbstractItemView* grade, QStringList& problemas) {
    const auto* tabela = qobject_cast<const QTableView*>(grade);
    const QAbstractItemModel* modelo = grade->model();
    if (!tabela || !modelo || modelo->rowCount() == 0)
        return;
    const QHeaderView* cabecalho = tabela->horizontalHeader();
    const int linhas = std::min(modelo->rowCount(), 50);
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
        if (tabela->isColumnHidden(coluna) || cabecalho->sectionSize(coluna) == 0)
            continue;
        const QString texto = modelo->index(0, coluna).data().toString();
        bool acao = !texto.isEmpty() && texto.size() <= 20 &&
                    modelo->headerData(coluna, Qt::Horizontal).toString().isEmpty();
        for (int linha = 1; linha < linhas && acao; ++linha)
            acao = modelo->index(linha, coluna).data().toString() == texto;
        if (!acao)
            continue;
        const QVariant fonte = modelo->index(0, coluna).data(Qt::FontRole);
        const QFontMetrics medida(fonte.isValid() ? fonte.value<QFont>() : tabela->font());
        const int largura = medida.horizontalAdvance(texto) + 6;
        if (cabecalho->sectionSize(coluna) < largura)
            problemas << QString("%1: \"%2\" cortado (%3 px de %4)")
                             .arg(Nome(grade), texto)
                             .arg(cabecalho->sectionSize(coluna))
                             .arg(largura);
        else if (cabecalho->sectionPosition(coluna) + cabecalho->sectionSize(coluna) >
                 tabela->viewport()->width())
            problemas << QString("%1: \"%2\" fora da vista da grade").arg(Nome(grade), texto);
    }
}

// The room a cell's text needs on the screen.
int LarguraDaCelula(const QAbstractItemView* grade, const QModelIndex& celula) {
    const QVariant fonte = celula.data(Qt::FontRole);
    const QFontMetrics medida(fonte.isValid() ? fonte.value<QFont>() : grade->font());
    return medida.horizontalAdvance(celula.data().toString()) + 6;
}

// Every column the grid was built with as an action reads whole on every row, inside the grid's
// view as it shows now: in the grid itself, or in the part frozen over its right edge.
void AcoesDeclaradasForaDeVista(const QTableView* grade, QStringList& problemas) {
    const auto* modelo = qobject_cast<const TMemoryTableModel*>(grade->model());
    if (!modelo)
        return;
    const QRect vista(grade->viewport()->mapTo(grade, QPoint(0, 0)), grade->viewport()->size());
    QList<const QTableView*> vistas{grade};
    for (const QTableView* fixas : grade->findChildren<QTableView*>())
        if (fixas->isVisible() && fixas->model() == modelo)
            vistas << fixas;
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
        const TGridColumn& declarada = modelo->columns().at(coluna);
        if (declarada.kind != TGridColumn::Kind::Action || grade->isColumnHidden(coluna))
            continue;
        int precisa = 1;
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
            precisa = std::max(precisa, LarguraDaCelula(grade, modelo->index(linha, coluna)));
        const QString nome = declarada.field;
        bool emVista = false;
        int largura = 0;
        for (const QTableView* v : vistas) {
            if (v->isColumnHidden(coluna))
                continue;
            const QPoint inicio =
                v->viewport()->mapTo(grade, QPoint(v->columnViewportPosition(coluna), 0));
            const QRect celula(inicio, QSize(v->columnWidth(coluna), 1));
            if (vista.contains(celula) &&
                v->viewport()->rect().contains(
                    QRect(v->columnViewportPosition(coluna), 0, v->columnWidth(coluna), 1))) {
                emVista = true;
                largura = std::max(largura, v->columnWidth(coluna));
            }
        }
        if (!emVista)
            problemas << QString("%1: a ação \"%2\" fora da vista da grade (%3 a %4 px de %5)")
                             .arg(Nome(grade), nome)
                             .arg(grade->columnViewportPosition(coluna))
                             .arg(grade->columnViewportPosition(coluna) +
                                  grade->columnWidth(coluna))
                             .arg(grade->viewport()->width());
        else if (largura < precisa)
            problemas << QString("%1: a ação \"%2\" cortada (%3 px de %4)")
                             .arg(Nome(grade), nome)
                             .arg(largura)
                             .arg(precisa);
    }
}

// A batch number alone tells two rows of a product apart: it reads whole.
void LotesCortados(const QTableView* grade, QStringList& problemas) {
    const auto* modelo = qobject_cast<const TMemoryTableModel*>(grade->model());
    if (!modelo)
        return;
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
        if (modelo->columns().at(coluna).caption != "Lote" || grade->isColumnHidden(coluna))
            continue;
        for (int linha = 0; linha < modelo->rowCount(); ++linha) {
            const QModelIndex celula = modelo->index(linha, coluna);
            if (grade->columnWidth(coluna) < LarguraDaCelula(grade, celula)) {
                problemas << QString("%1: lote \"%2\" cortado (%3 px de %4)")
                                 .arg(Nome(grade), celula.data().toString())
                                 .arg(grade->columnWidth(coluna))
                                 .arg(LarguraDaCelula(grade, celula));
                break;
            }
        }
    }
}

// The title bar reads what the window is, in Portuguese: never its object's or class's name.
void TituloDaJanela(const QWidget* janela, QStringList& problemas) {
    const QString titulo = janela->windowTitle().trimmed();
    const QString classe = QString::fromLatin1(janela->metaObject()->className());
    if (titulo.isEmpty() || titulo == janela->objectName() || titulo == classe ||
        (classe.startsWith('T') && titulo == classe.mid(1)))
        problemas << QString("%1: título \"%2\"").arg(Nome(janela), janela->windowTitle());
}

// What does not fit in the window as it shows now.
QStringList ProblemasDaJanela(const QWidget* janela) {
    QStringList problemas;
    TituloDaJanela(janela, problemas);
    const QRect tela = janela->screen()->availableGeometry();
    if (!tela.contains(janela->frameGeometry()))
        problemas << QString("a janela (%1) passa da tela").arg(Nome(janela));
    for (const QWidget* w : janela->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != janela || w->size().isEmpty() || DentroDeUmaGrade(w))
            continue;
        if (EhControle(w)) {
            const QRect naTela(w->mapToGlobal(QPoint(0, 0)), w->size());
            if (!tela.contains(naTela))
                problemas << Nome(w) + " fora da tela";
            else if (const QString corte = OndeCorta(w, janela); !corte.isEmpty())
                problemas << Nome(w) + " cortado por " + corte;
        }
        if (const auto* grade = qobject_cast<const QAbstractItemView*>(w)) {
            TitulosCortados(grade, problemas);
            const auto* tabela = qobject_cast<const QTableView*>(grade);
            if (tabela && qobject_cast<const TMemoryTableModel*>(tabela->model())) {
                AcoesDeclaradasForaDeVista(tabela, problemas);
                LotesCortados(tabela, problemas);
            } else {
                AcoesCortadas(grade, problemas);
            }
        }
        const auto* rotulo = qobject_cast<const QLabel*>(w);
        // A stored text is cut with "…" where its room ends, and read whole in its tooltip.
        if (rotulo && !rotulo->wordWrap() && !qobject_cast<const TTextoGuardado*>(rotulo) &&
            !rotulo->text().isEmpty() && LarguraDoTexto(rotulo) > EspacoDoTexto(rotulo) + 1)
            problemas << QString("%1: \"%2\" mais largo que o rótulo (%3 px de %4)")
                             .arg(Nome(rotulo), rotulo->text())
                             .arg(LarguraDoTexto(rotulo))
                             .arg(EspacoDoTexto(rotulo));
    }
    return problemas;
}

// The window as it opens, then each page of each tab in turn as the user reaches it.
QStringList ProblemasEmCadaAba(QWidget* janela) {
    QTest::qWait(50);
    QStringList problemas = ProblemasDaJanela(janela);
    for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
        const int atual = abas->currentIndex();
        for (int i = 0; i < abas->count(); ++i) {
            if (!abas->isVisible() || i == atual || !abas->isTabEnabled(i) ||
                !abas->isTabVisible(i))
                continue;
            abas->setCurrentIndex(i);
            QTest::qWait(20);
            for (const QString& p : ProblemasDaJanela(janela))
                problemas << abas->tabText(i) + ": " + p;
        }
        if (abas->isVisible())
            abas->setCurrentIndex(atual);
    }
    problemas.removeDuplicates();
    return problemas;
}

// Runs `abrir` (a window's static Abrir, which returns once the window closes) and looks at the
// window it opens, after `preparar` has worked it as a user does (a list filled), then closes it.
QStringList AoAbrir(const std::function<void()>& abrir,
                    const std::function<void(QDialog*)>& preparar = {}) {
    auto problemas = std::make_shared<QStringList>();
    auto vista = std::make_shared<bool>(false);
    auto* espera = new QTimer;
    espera->setInterval(10);
    QObject::connect(espera, &QTimer::timeout, [=] {
        auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!janela || *vista)
            return;
        *vista = true;
        espera->stop();
        if (preparar) {
            QTest::qWait(50);
            preparar(janela);
        }
        *problemas = ProblemasEmCadaAba(janela);
        janela->reject();
        // What the preparation typed is let go, as a user who closes the window and says so.
        if (janela->isVisible()) {
            Dialogs::setNextAnswer(true);
            janela->reject();
        }
    });
    espera->start();
    abrir();
    espera->stop();
    espera->deleteLater();
    if (!*vista)
        *problemas << "a janela não abriu";
    return *problemas;
}

QStringList AoMostrar(QWidget& janela) {
    janela.show();
    if (!QTest::qWaitForWindowExposed(&janela))
        return {"a janela não apareceu"};
    return ProblemasEmCadaAba(&janela);
}

// The names a clinic stores, at their real lengths: its legal name (77 letters) with CNPJ, address
// and phones, a doctor (60, and 34), a patient (70), a procedure and a product (80), a plan (67)
// and a batch (21).
const QString RazaoSocial =
    "Instituto de Oftalmologia e Cirurgia Refrativa Santa Luzia do Vale Verde Ltda";
const QString Medico = "Dra Maria Aparecida Fernandes de Albuquerque Cavalcanti Neto";
const QString MedicoMedio = "Dr Roberto Carlos Almeida Siqueira";
const QString Paciente = "Ícaro Gonçalves de Albuquerque Cavalcanti Figueiredo Gomes da Silveira";
const QString Procedimento =
    "Facoemulsificação com implante de lente intraocular dobrável acrílica e asférica";
const QString Produto =
    "Lente intraocular acrílica hidrofóbica dobrável monofocal asférica amarela 21,5 D";
const QString Taxa =
    "Taxa de sala cirúrgica com anestesia local assistida e monitorização contínua 2h";
const QString Plano = "Caixa de Assistência dos Funcionários do Banco do Brasil - CASSI SP";
const QString Lote = "LT2026-0915-ABX-00731";
const QString TabelaDoPlano = "Tabela de procedimentos oftalmológicos 2026";

QString Geometria(const QRect& r) {
    return QString("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Scrolled to the far right, every action of a grid reads once and whole: in the part frozen
// over the grid's right edge, never again in the grid's own cell beside it.
void AcoesAoFimDaRolagem(QWidget* janela, QStringList& problemas) {
    for (QTableView* grade : janela->findChildren<QTableView*>()) {
        QScrollBar* barra = grade->horizontalScrollBar();
        if (!grade->isVisible() || barra->maximum() == 0 ||
            !qobject_cast<const TMemoryTableModel*>(grade->model()))
            continue;
        const int antes = barra->value();
        barra->setValue(barra->maximum());
        QApplication::processEvents();
        AcoesDeclaradasForaDeVista(grade, problemas);
        const auto* modelo = qobject_cast<const TMemoryTableModel*>(grade->model());
        const QRect vista(grade->viewport()->mapTo(grade, QPoint(0, 0)), grade->viewport()->size());
        QRect coberta;
        for (const QTableView* fixas : grade->findChildren<QTableView*>())
            if (fixas->isVisible())
                coberta = fixas->geometry();
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
            if (modelo->columns().at(coluna).kind != TGridColumn::Kind::Action ||
                grade->isColumnHidden(coluna) || coberta.isNull())
                continue;
            // The grid's own cell, scrolled into view beside the frozen one, reads twice.
            QRect propria(
                grade->viewport()->mapTo(grade, QPoint(grade->columnViewportPosition(coluna), 0)),
                QSize(grade->columnWidth(coluna), 1));
            propria = propria.intersected(vista);
            if (propria.width() > 0 && propria.left() < coberta.left())
                problemas << QString("%1: a ação \"%2\" duas vezes à direita")
                                 .arg(Nome(grade), modelo->columns().at(coluna).field);
        }
        barra->setValue(antes);
    }
}

// A column of long names (a product, a fee, a patient) keeps about thirty letters of them beside
// the narrow columns of the grid; a name spanning several columns (a day list's) has their room.
void NomesLongosCortados(const QWidget* janela, QStringList& problemas) {
    const QStringList longos{Paciente, Produto, Procedimento, Taxa};
    for (const QTableView* grade : janela->findChildren<QTableView*>()) {
        const QAbstractItemModel* modelo = grade->model();
        if (!grade->isVisible() || !modelo)
            continue;
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
            if (grade->isColumnHidden(coluna))
                continue;
            for (int linha = 0; linha < modelo->rowCount(); ++linha) {
                const QModelIndex celula = modelo->index(linha, coluna);
                const QString texto = celula.data().toString();
                if (!longos.contains(texto))
                    continue;
                const int precisa = grade->fontMetrics().horizontalAdvance(texto.left(30));
                if (grade->visualRect(celula).width() < precisa)
                    problemas << QString("%1: \"%2\" em %3 px (30 letras: %4)")
                                     .arg(Nome(grade), texto)
                                     .arg(grade->visualRect(celula).width())
                                     .arg(precisa);
                break;
            }
        }
    }
}

// What the real names must not do to a window, besides what every window is held to: its least
// size lies within the screen's free area; maximised it fills that area and restored its frame
// lies on the screen, and in either state every control and action is in view; scrolled to the
// far right, every action of a grid reads once and whole; a read-only box shows the start of its
// text.
QStringList ProblemasComNomesReais(QWidget* janela) {
    QStringList problemas;
    const QRect livre = janela->screen()->availableGeometry();
    const QSize minimo = janela->minimumSizeHint().expandedTo(janela->minimumSize());
    if (minimo.width() > livre.width() || minimo.height() > livre.height())
        problemas << QString("tamanho mínimo %1 x %2 maior que a tela")
                         .arg(minimo.width())
                         .arg(minimo.height());
    AcoesAoFimDaRolagem(janela, problemas);
    NomesLongosCortados(janela, problemas);
    for (const QLineEdit* caixa : janela->findChildren<QLineEdit*>())
        if (caixa->isVisible() && caixa->isReadOnly() && caixa->cursorPosition() != 0 &&
            caixa->fontMetrics().horizontalAdvance(caixa->text()) > caixa->width())
            problemas << QString("%1 mostra o fim de \"%2\"").arg(Nome(caixa), caixa->text());
    const bool maximizada = janela->windowState() & Qt::WindowMaximized;
    for (int vez = 0; vez < 2; ++vez) {
        QString estado;
        if (janela->windowState() & Qt::WindowMaximized) {
            janela->showNormal();
            QTest::qWait(50);
            estado = "restaurada";
            if (!livre.contains(janela->frameGeometry()))
                problemas << "restaurada, a moldura (" + Geometria(janela->frameGeometry()) +
                                 ") passa da tela";
        } else {
            janela->showMaximized();
            QTest::qWait(50);
            estado = "maximizada";
            if (janela->frameGeometry() != livre)
                problemas << "maximizada, a janela (" + Geometria(janela->frameGeometry()) +
                                 ") não cobre a tela";
        }
        QStringList noEstado = ProblemasDaJanela(janela);
        AcoesAoFimDaRolagem(janela, noEstado);
        NomesLongosCortados(janela, noEstado);
        for (const QString& p : noEstado)
            problemas << estado + ", " + p;
    }
    if (maximizada != bool(janela->windowState() & Qt::WindowMaximized))
        problemas << "a janela não voltou ao estado em que abriu";
    return problemas;
}

// The main window as the program shows it, on its page `pagina`, where `escolher` clicks the
// long patient's row of the day list `lista` as the user does; then held to what every window
// and the real names are held to.
QStringList NaJanelaPrincipal(const char* pagina, const char* lista,
                              const std::function<void(QTableView*, int, int)>& escolher) {
    TfrmMain janela;
    frmmain::frmMain = &janela;
    janela.show();
    QStringList problemas;
    if (!QTest::qWaitForWindowExposed(&janela))
        problemas << "a janela não apareceu";
    QWidget* aba = Controle<QWidget>(janela, pagina);
    for (QTabWidget* abas : janela.findChildren<QTabWidget*>())
        if (abas->indexOf(aba) >= 0)
            abas->setCurrentWidget(aba);
    QTest::qWait(50);
    auto* dia = Controle<QTableView>(janela, lista);
    bool achada = false;
    for (int linha = 0; linha < dia->model()->rowCount() && !achada; ++linha)
        for (int coluna = 0; coluna < dia->model()->columnCount() && !achada; ++coluna)
            if (dia->model()->index(linha, coluna).data().toString() == Paciente) {
                achada = true;
                escolher(dia, linha, coluna);
            }
    if (!achada)
        problemas << QString("%1 sem \"%2\"").arg(lista, Paciente);
    QTest::qWait(50);
    problemas << ProblemasDaJanela(&janela) << ProblemasComNomesReais(&janela);
    frmmain::frmMain = nullptr;
    return problemas;
}

using Casos = QList<std::pair<QString, std::function<QStringList()>>>;

// A row of the test's table for each window.
void LinhasDosCasos(const Casos& casos) {
    QTest::addColumn<int>("caso");
    for (int i = 0; i < casos.size(); ++i)
        QTest::newRow(casos[i].first.toUtf8()) << i;
}

// The window of the row, opened and looked at.
void OlharOCaso(const Casos& casos) {
    QFETCH(int, caso);
    const QStringList problemas = casos[caso].second();
    Dialogs::takeShown();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join('\n')));
}

} // namespace

class TestJanelasNaTela : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // First: the sign-in window of the table reads the settings anew.
    void paginasDaJanelaPrincipal();
    void pacientesEncontrados();
    // Before the table's login window, which leaves the run without the back end's address.
    void nomesReais_data();
    void nomesReais();
    void janelas_data();
    void janelas();

private:
    void criarNomesReais();
    Casos casosComNomesReais();
    QString valor(const QString& sql) const { return m_demo->scalar(sql); }
    Casos casos();

    std::unique_ptr<DemoBackend> m_demo;
    std::unique_ptr<StandInFixture> m_fixture;
    std::unique_ptr<ReportFolder> m_relatorios;
    std::unique_ptr<TMemoryTable> m_linhas;
    std::unique_ptr<TReport> m_relatorio;
    QWidget m_dono;
    // The rows of the real names, this test's own.
    qint64 m_paciente = 0;
    qint64 m_agendamento = 0;
    qint32 m_cirurgia = 0;
    QString m_produto;
};

void TestJanelasNaTela::initTestCase() {
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(tela.size(), QSize(1366, 768));
    Dialogs::setTestMode(true);
    m_demo = std::make_unique<DemoBackend>();
    QVERIFY2(m_demo->ready(), qPrintable(m_demo->error()));
    m_fixture = std::make_unique<StandInFixture>(*m_demo, "admin");
    QVERIFY(m_fixture->entrar());
    m_fixture->criarDM();
    // The main window's past visits are built by the run's history module.
    maindm::Main_DM = new TMain_DM(qApp);
    criarNomesReais();
    // The windows open over the main window, as in the program.
    m_dono.setWindowState(Qt::WindowMaximized);
    m_dono.show();

    m_relatorios = std::make_unique<ReportFolder>();
    // The windows read the clinic's settings where they run, the reports' folder from now on.
    QVERIFY(QFile::copy(QDir(m_fixture->pasta()).filePath("settings.ini"),
                        QDir(m_relatorios->path()).filePath("settings.ini")));
    m_relatorios->write("linhas.lrf", R"(<report>
  <page size="A4"/>
  <masterdata dataset="linhas" height="10"><text width="100" height="6">[linhas.n]</text></masterdata>
</report>)");
    m_linhas = std::make_unique<TMemoryTable>(
        std::initializer_list<TFieldDef>{{"n", TFieldType::Integer}});
    m_linhas->append();
    m_linhas->field("n").setValue(1);
    m_linhas->post();
    m_relatorio = std::make_unique<TReport>();
    m_relatorio->SetDataset("linhas", m_linhas.get());
    QVERIFY(m_relatorio->LoadFromFile("linhas.lrf"));
    QVERIFY(m_relatorio->PrepareReport());
}

void TestJanelasNaTela::cleanupTestCase() {
    delete maindm::Main_DM;
    maindm::Main_DM = nullptr;
    m_relatorio.reset();
    m_fixture.reset();
    m_demo.reset();
}

Casos TestJanelasNaTela::casos() {
    QWidget* dono = &m_dono;
    const qint32 cirurgia = valor("select min(id) from cirurgias").toInt();
    const QString pacienteDaCirurgia =
        valor("select paciente_nome from cirurgias order by id limit 1");
    const qint64 paciente = valor("select min(id) from pacientes").toLongLong();
    const QString nomeDoPaciente = valor("select nome from pacientes order by id limit 1");
    const qint64 agendamento =
        valor("select min(id) from agendamentos where paciente_id is not null").toLongLong();
    const qint64 taxa = valor("select min(id) from cirurgias_taxas").toLongLong();
    const qint64 agenda = valor("select min(id) from agendas where ativo").toLongLong();
    const QDateTime agora = relogio::Agora();
    const QStringList horarios{"08:00:00", "08:30:00", "09:00:00", "09:30:00", "10:00:00"};
    // The price table with the most procedures, as the booking dialog lists it, and its plan.
    const QString tabelaCheia =
        valor("select p.nome || '-' || t.descricao || '|' || p.nome || '|' || t.descricao "
              "from plano_de_saude_tabelas t join plano_de_saude p on p.id = "
              "t.plano_de_saude_id join plano_de_saude_procedimentos x on "
              "x.plano_de_saude_tabela_id = t.id where t.ativo and p.ativo group by t.id, p.nome "
              "order by count(*) desc, t.id limit 1");
    // A surgery of today whose room sheet holds materials (and one still to be taken out).
    const qint32 cirurgiaComMateriais =
        valor("select c.id from cirurgias c join cirurgia_produtos p on p.cirurgia_id = c.id "
              "group by c.id order by count(*) desc, c.id limit 1")
            .toInt();
    const QString pacienteComMateriais = valor(
        QString("select paciente_nome from cirurgias where id = %1").arg(cirurgiaComMateriais));
    // The room sheet of that surgery; with a product, the product found (typed as `busca`) and
    // its insert panel opened by its "Adicionar".
    const auto salaComMateriais = [=](const QString& produto, const QString& busca) {
        TCirurgia c;
        c.id = cirurgiaComMateriais;
        c.data = agora;
        c.paciente = pacienteComMateriais;
        c.cirurgia = "Facoemulsificação";
        return AoAbrir([=] { TfrmCentroCirurgicoSala::Abrir(dono, c); },
                       [=](QDialog* janela) {
                           if (produto.isEmpty())
                               return;
                           QWidget* aba = Controle<QWidget>(janela, "tabMatMed");
                           for (QTabWidget* abas : janela->findChildren<QTabWidget*>())
                               if (abas->indexOf(aba) >= 0)
                                   abas->setCurrentWidget(aba);
                           auto* procurar = Controle<QLineEdit>(janela, "edtPesquisarProtudos");
                           procurar->setFocus();
                           QTest::keyClicks(procurar, busca);
                           QTest::mouseClick(Controle<QPushButton>(janela, "btnPesquisar"),
                                             Qt::LeftButton);
                           QTest::qWait(50);
                           QVERIFY(ClicarNaAcao(Controle<QTableView>(janela, "gridListaProdutos"),
                                                "descricao", produto, "Adicionar"));
                           QTest::qWait(50);
                       });
    };
    const auto marcarConsulta = [=](bool comTabela) {
        TAberturaAgendamento abertura;
        abertura.horariosTodos = horarios;
        abertura.horario = QTime(8, 0);
        abertura.agendaId = agenda;
        abertura.profissional = "Dra Ana Souza";
        abertura.data = agora.date();
        return AoAbrir([=] { TfrmMarcarConsulta::Abrir(dono, abertura); },
                       [=](QDialog* janela) {
                           if (!comTabela)
                               return;
                           auto* planos = Controle<QComboBox>(janela, "cbPlanosDeSaude");
                           EscolherItemNaLista(planos,
                                               planos->findText(tabelaCheia.section('|', 0, 0)));
                           QTest::qWait(50);
                       });
    };
    Casos todos{
        {"Rastreamento de saída",
         [=] { return AoAbrir([=] { TfrmRastreamentoSaida::Abrir(dono); }); }},
        {"Rastreamento de medicamentos",
         [=] { return AoAbrir([=] { TfrmRastreamentoMedicamentos::Abrir(dono); }); }},
        {"Marcar consulta", [=] { return marcarConsulta(false); }},
        // "+" beside each procedure of the chosen table, with the list's scroll bar.
        {"Marcar consulta (tabela escolhida)", [=] { return marcarConsulta(true); }},
        {"Sala do centro cirúrgico",
         [=] {
             TCirurgia c;
             c.id = cirurgia;
             c.data = agora;
             c.paciente = pacienteDaCirurgia;
             c.cirurgia = "Facoemulsificação";
             return AoAbrir([=] { TfrmCentroCirurgicoSala::Abrir(dono, c); });
         }},
        {"Sala do centro cirúrgico (com materiais)", [=] { return salaComMateriais({}, {}); }},
        // The insert panel over the products found, after its labels.
        {"Sala do centro cirúrgico (inserir lâmina)",
         [=] { return salaComMateriais("Lâmina de faca 2,75 mm", "faca 2,75"); }},
        {"Sala do centro cirúrgico (inserir luva)",
         [=] { return salaComMateriais("Luva cirúrgica estéril 7,5", "Luva"); }},
        {"Marcar cirurgia (nova)",
         [=] { return AoAbrir([=] {
                   TfrmMarcarCirurgiaCompleto::Abrir(dono, {0, {}, agora});
               }); }},
        {"Marcar cirurgia (editar)",
         [=] {
             return AoAbrir([=] {
                 TfrmMarcarCirurgiaCompleto::Abrir(dono, {cirurgia, pacienteDaCirurgia, {}});
             });
         }},
        {"Consumo de materiais",
         [=] {
             return AoAbrir([=] {
                 TfrmProdutosConsumo::Abrir(
                     dono, pacienteDaCirurgia,
                     {cirurgia, "Facoemulsificação", agora.toString("dd/MM/yyyy")});
             });
         }},
        {"Receber cirurgia",
         [=] { return AoAbrir([=] { TfrmReceberCirurgia::Abrir(dono, cirurgia); }); }},
        {"Conferir cirurgias (produtos)",
         [=] { return AoAbrir([=] { TfrmConferirCirurgiasProdutos::Abrir(dono); }); }},
        // This month's surgeries of the first doctor, the first with its payments.
        {"Conferir cirurgias (mês com pagamentos)",
         [=] {
             return AoAbrir([=] { TfrmConferirCirurgiasProdutos::Abrir(dono); },
                            [](QDialog* janela) {
                                auto* medicos = Controle<QComboBox>(janela, "cbListaDeMedicos");
                                EscolherItemNaLista(medicos, medicos->count() > 1 ? 1 : 0);
                                Controle<QPushButton>(janela, "btnMesAtual")->click();
                                QTest::qWait(50);
                            });
         }},
        {"Conferir cirurgias (taxas)",
         [=] { return AoAbrir([=] { TfrmConferirCirurgiasTaxas::Abrir(dono); }); }},
        {"Guias SADT", [=] { return AoAbrir([=] { TfrmCirurgiaGuiasSADT::Abrir(dono); }); }},
        {"Gerar guia SADT",
         [=] { return AoAbrir([=] { TfrmGerarGuiaSADT::Abrir(dono, cirurgia); }); }},
        {"Cadastro de paciente (novo)",
         [=] { return AoAbrir([=] { TfrmCadastroPaciente::Abrir(dono, 0); }); }},
        {"Cadastro de paciente",
         [=] { return AoAbrir([=] { TfrmCadastroPaciente::Abrir(dono, paciente); }); }},
        {"Procurar pacientes",
         [=] { return AoAbrir([=] { TfrmProcurarPacientes::Abrir(dono); }); }},
        {"Alterar nome do paciente",
         [=] {
             return AoAbrir([=] {
                 TfrmAlterarNomePaciente::Abrir(dono, {paciente, nomeDoPaciente, agendamento});
             });
         }},
        {"Saída de produtos", [=] { return AoAbrir([=] { TfrmProdutosSaida::Abrir(dono); }); }},
        {"Entrada de produtos", [=] { return AoAbrir([=] { TfrmProdutosEntrada::Abrir(dono); }); }},
        {"Cadastro de produtos",
         [=] { return AoAbrir([=] { TfrmCadastroDeProdutos::Abrir(dono); }); }},
        {"Fabricantes", [=] { return AoAbrir([=] { TfrmFabricantes::Abrir(dono); }); }},
        {"Estoque de produtos", [=] { return AoAbrir([=] { TfrmProdutosEstoque::Abrir(dono); }); }},
        {"Fornecedores", [=] { return AoAbrir([=] { TfrmFornecedores::Abrir(dono); }); }},
        {"Importar nota fiscal",
         [=] { return AoAbrir([=] { TfrmImportarNotaFiscalEntrada::Abrir(dono); }); }},
        {"Reembolsos", [=] { return AoAbrir([=] { TfrmReembolsos::Abrir(dono); }); }},
        {"Extrato", [=] { return AoAbrir([=] { TfrmExtrato::Abrir(dono); }); }},
        {"Repasse", [=] { return AoAbrir([=] { TfrmRepasseCompleto::Abrir(dono); }); }},
        {"Planos de saúde", [=] { return AoAbrir([=] { TfrmPlanoDeSaude::Abrir(dono); }); }},
        {"Planos de saúde (procedimentos)",
         [=] {
             return AoAbrir([=] { TfrmPlanoDeSaude::Abrir(dono); },
                            [=](QDialog* janela) {
                                ClicarNaAcao(Controle<QTableView>(janela, "dbgPlanosDeSaude"),
                                             "nome", tabelaCheia.section('|', 1, 1), "Ver tabelas");
                                ClicarNaAcao(Controle<QTableView>(janela, "dbgTabelas"),
                                             "descricao", tabelaCheia.section('|', 2, 2),
                                             "Ver procedimentos");
                                QTest::qWait(50);
                            });
         }},
        {"Lista de pagamentos",
         [=] { return AoAbrir([=] { TfrmFinanceiroListaPagamentos::Abrir(dono); }); }},
        {"Materiais do tipo de cirurgia",
         [=] { return AoAbrir([=] { TfrmTipoCirurgiaProdutos::Abrir(dono, taxa, "Catarata"); }); }},
        {"Alterar horários",
         [=] {
             const QVector<TAgendaDoEditor> agendas{{agenda, "Dra Ana Souza", horarios, {}, {}}};
             return AoAbrir([=] { TfrmAlterarHorarios::Abrir(dono, agora.date(), agendas); });
         }},
        {"Usuários", [=] { return AoAbrir([=] { TfrmUsers::Abrir(dono); }); }},
        {"Prescrição",
         [=] {
             return AoAbrir([=] {
                 TfrmPrescricao::Abrir(dono, {paciente, nomeDoPaciente}, {},
                                       &TfrmPrescricao::AbrirReceitasPorPaciente);
             });
         }},
        {"Prontuário",
         [=] {
             return AoAbrir([=] {
                 const TExamesController exames;
                 TfrmProntuario::Abrir(dono, exames, qint32(paciente), qint32(agendamento));
             });
         }},
        // Opened by the sign-in, never from a menu.
        {"Login",
         [=] {
             TResourcelessLoginForm janela;
             return AoMostrar(janela);
         }},
        {"Visualizar impressão",
         [this, dono] {
             TReportPreview janela(*m_relatorio, dono);
             return AoMostrar(janela);
         }},
    };
    // The finance registers, from their one list, before the login window: shown alone, it leaves
    // the run without the back end's address, which the registers read from.
    qsizetype antes = 0;
    while (antes < todos.size() && todos[antes].first != "Login")
        ++antes;
    for (const TCadastro& cadastro : Cadastros())
        todos.insert(antes++,
                     {cadastro.nome, [=] { return AoAbrir([=] { cadastro.abrir(dono); }); }});
    return todos;
}

void TestJanelasNaTela::janelas_data() {
    LinhasDosCasos(casos());
}

void TestJanelasNaTela::janelas() {
    OlharOCaso(casos());
}

// The clinic's settings and the rows this test opens with real names, beside the demo's.
void TestJanelasNaTela::criarNomesReais() {
    QFile ini(QDir(m_fixture->pasta()).filePath("settings.ini"));
    QVERIFY(ini.open(QIODevice::Append));
    ini.write(("\n[Clinica]\nnome=" + RazaoSocial +
               "\ncnpj=12.345.678/0001-90\nendereco=Avenida Presidente Juscelino Kubitschek de "
               "Oliveira, 1234, sala 1501, Centro, Belo Horizonte - MG, 30130-000\n"
               "telefones=(31) 3333-4444 / (31) 98888-7777 / (31) 3222-1100\n")
                  .toUtf8());
    ini.close();
    PgSession db(m_demo->database());
    const QString agenda = valor("select min(id) from agendas where ativo");
    m_paciente =
        Rows::Paciente(db).nome(Paciente).telefoneCelular("(31) 98888-7777").insert().toLongLong();
    m_agendamento = Rows::Agendamento(db, agenda)
                        .pacienteId(QString::number(m_paciente))
                        .pacienteNome(Paciente)
                        .date(relogio::Hoje().toString("yyyy-MM-dd"))
                        .horario("07:10")
                        .situacaoAtendimento("Recepção")
                        .insert()
                        .toLongLong();
    const QString cirurgia = Rows::Cirurgia(db)
                                 .pacienteId(QString::number(m_paciente))
                                 .pacienteNome(Paciente)
                                 .profissional(valor("select profissional from cirurgias "
                                                     "order by id limit 1"))
                                 .tipo(Procedimento)
                                 .planoDeSaude(Plano)
                                 .telefoneCelular("(31) 98888-7777")
                                 .insert();
    m_cirurgia = cirurgia.toInt();
    for (const char* valorDaTaxa : {"350.00", "1250.00"})
        (void)Rows::CirurgiaTaxa(db, cirurgia).descricao(Taxa).valor(valorDaTaxa).insert();
    // The surgery's other lists as a clinic fills them: its procedures and a payout.
    for (const char* valorDoProcedimento : {"4800.00", "1200.00"})
        (void)Rows::CirurgiaAutorizacao(db, cirurgia)
            .descricao(Procedimento)
            .valor(valorDoProcedimento)
            .insert();
    (void)Rows::CirurgiaRepasse(db, cirurgia,
                                valor("select id from users where email = 'medico@clinica.local'"))
        .valor("1500.00")
        .insert();
    // The plan of the long name with a price table of long procedures, copied into the local
    // price-table file as the opening window copies it.
    const QString plano = Rows::PlanoDeSaude(db).nome(Plano).insert();
    const QString tabela = Rows::PlanoDeSaudeTabela(db, plano).descricao(TabelaDoPlano).insert();
    for (int ordem = 1; ordem <= 12; ++ordem)
        (void)Rows::PlanoDeSaudeProcedimento(db)
            .planoDeSaudeTabelaId(tabela)
            .descricao(ordem == 1 ? Procedimento
                                  : Procedimento.left(60) + " " + QString::number(ordem))
            .ordem(ordem)
            .valor("4800.00")
            .quantidade("1")
            .insert();
    QVERIFY(CreateLocalDataBase());
    QVERIFY(Get_Copiar_PlanosDeSaude_ParaLocal());
    QVERIFY(Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal());
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
    const QString produto =
        Rows::Produto(db).descricao(Produto).formaFarmaceutica("unidade(s)").insert();
    m_produto = Produto;
    (void)Rows::ProdutoEstoque(db, produto)
        .lote(Lote)
        .estoque(12)
        .dataValidade(relogio::Hoje().addYears(1).toString("yyyy-MM-dd"))
        .precoMedio("950.00")
        .insert();
}

Casos TestJanelasNaTela::casosComNomesReais() {
    QWidget* dono = &m_dono;
    const QDateTime agora = relogio::Agora();
    const qint64 agenda = valor("select min(id) from agendas where ativo").toLongLong();
    const QStringList horarios{"07:10:00", "08:00:00", "08:30:00"};
    const qint64 paciente = m_paciente;
    const qint64 agendamento = m_agendamento;
    const qint32 cirurgia = m_cirurgia;
    const QString produto = m_produto;
    // Opens the window, works it as `preparar` says, then holds it to what real names must not
    // do besides what every window is held to.
    const auto comNomes = [](const std::function<void()>& abrir,
                             const std::function<void(QDialog*)>& preparar = {}) {
        auto extra = std::make_shared<QStringList>();
        QStringList problemas = AoAbrir(abrir, [=](QDialog* janela) {
            if (preparar)
                preparar(janela);
            *extra = ProblemasComNomesReais(janela);
        });
        return problemas + *extra;
    };
    const auto marcarConsulta = [=](const QString& medico) {
        TAberturaAgendamento abertura;
        abertura.horariosTodos = horarios;
        abertura.horario = QTime(7, 10);
        abertura.agendaId = agenda;
        abertura.agendamentoId = int(agendamento);
        abertura.profissional = medico;
        abertura.data = agora.date();
        return comNomes([=] { TfrmMarcarConsulta::Abrir(dono, abertura); });
    };
    // This month's surgeries of every doctor, the one of the long names chosen, then a short one.
    const auto escolherCirurgia = [](QDialog* janela, bool longa) {
        auto* medicos = Controle<QComboBox>(janela, "cbListaDeMedicos");
        EscolherItemNaLista(medicos, 0);
        Controle<QPushButton>(janela, "btnMesAtual")->click();
        QTest::qWait(50);
        auto* lista = Controle<QTableView>(janela, "gridListaCirurgias");
        const int longaNaLista = LinhaDaGrade(lista, "paciente_nome", Paciente);
        QVERIFY(longaNaLista >= 0);
        ClicarComOMouse(lista, longaNaLista, 1);
        QTest::qWait(50);
        if (!longa) {
            ClicarComOMouse(lista, longaNaLista == 0 ? 1 : 0, 1);
            QTest::qWait(50);
        }
    };
    return {
        {"Sala do centro cirúrgico",
         [=] {
             TCirurgia c;
             c.id = cirurgia;
             c.data = agora;
             c.paciente = Paciente;
             c.cirurgia = Procedimento;
             c.profissional = Medico;
             c.telefone = "(31) 98888-7777";
             return comNomes([=] { TfrmCentroCirurgicoSala::Abrir(dono, c); });
         }},
        {"Marcar consulta (médico de 60)", [=] { return marcarConsulta(Medico); }},
        {"Marcar consulta (médico de 34)", [=] { return marcarConsulta(MedicoMedio); }},
        {"Conferir cirurgias (cirurgia longa)",
         [=] {
             return comNomes([=] { TfrmConferirCirurgiasProdutos::Abrir(dono); },
                             [=](QDialog* janela) { escolherCirurgia(janela, true); });
         }},
        {"Conferir cirurgias (depois uma curta)",
         [=] {
             return comNomes([=] { TfrmConferirCirurgiasProdutos::Abrir(dono); },
                             [=](QDialog* janela) { escolherCirurgia(janela, false); });
         }},
        {"Marcar cirurgia (taxas de sala)",
         [=] {
             return comNomes([=] {
                 TfrmMarcarCirurgiaCompleto::Abrir(dono, {cirurgia, Paciente, {}});
             });
         }},
        {"Alterar nome do paciente",
         [=] {
             return comNomes([=] {
                 TfrmAlterarNomePaciente::Abrir(dono, {paciente, Paciente, agendamento});
             });
         }},
        {"Saída de produtos (lote escolhido)",
         [=] {
             return comNomes([=] { TfrmProdutosSaida::Abrir(dono); },
                             [=](QDialog* janela) {
                                 auto* produtos = Controle<QComboBox>(janela, "cbProdutos");
                                 EscolherItemNaLista(produtos, produtos->findText(produto));
                                 QTest::qWait(50);
                                 auto* lotes = Controle<QComboBox>(janela, "cbLotes");
                                 EscolherItemNaLista(lotes, lotes->findText(Lote));
                                 QTest::qWait(50);
                                 QCOMPARE(Controle<QLineEdit>(janela, "edtEstoque")->text(),
                                          "12 unidade(s)");
                             });
         }},
        {"Estoque de produtos",
         [=] { return comNomes([=] { TfrmProdutosEstoque::Abrir(dono); }); }},
        {"Planos de saúde (tabela do plano longo)",
         [=] {
             return comNomes(
                 [=] { TfrmPlanoDeSaude::Abrir(dono); },
                 [=](QDialog* janela) {
                     QVERIFY(ClicarNaAcao(Controle<QTableView>(janela, "dbgPlanosDeSaude"), "nome",
                                          Plano, "Ver tabelas"));
                     QVERIFY(ClicarNaAcao(Controle<QTableView>(janela, "dbgTabelas"), "descricao",
                                          TabelaDoPlano, "Ver procedimentos"));
                     QTest::qWait(50);
                 });
         }},
        // The long patient chosen in the day's list of the pre-exam page.
        {"Pré exame (paciente longo)",
         [] {
             return NaJanelaPrincipal("tabPreExame", "KGridPreExames",
                                      [](QTableView* lista, int linha, int coluna) {
                                          ClicarComOMouse(lista, linha, coluna);
                                      });
         }},
        // The long patient's past visits, asked for by the button at the end of the row.
        {"Atendimentos (paciente longo)",
         [] {
             return NaJanelaPrincipal(
                 "tabAtendimentos", "KGridAtendimentos", [](QTableView* lista, int linha, int) {
                     ClicarComOMouse(lista, linha, lista->model()->columnCount() - 1);
                 });
         }},
    };
}

void TestJanelasNaTela::nomesReais_data() {
    LinhasDosCasos(casosComNomesReais());
}

void TestJanelasNaTela::nomesReais() {
    OlharOCaso(casosComNomesReais());
}

void TestJanelasNaTela::paginasDaJanelaPrincipal() {
    TfrmMain janela;
    frmmain::frmMain = &janela;
    const QStringList problemas = AoMostrar(janela);
    frmmain::frmMain = nullptr;
    Dialogs::takeShown();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join('\n')));
}

// The patients found by "maria", then the appointments of the first, as the reception reaches
// them: every action of both lists in view.
void TestJanelasNaTela::pacientesEncontrados() {
    TfrmMain janela;
    frmmain::frmMain = &janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QWidget* pagina = Controle<QWidget>(janela, "tabPacientes");
    for (QTabWidget* abas : janela.findChildren<QTabWidget*>())
        if (abas->indexOf(pagina) >= 0)
            abas->setCurrentWidget(pagina);
    auto* procurar = Controle<QLineEdit>(janela, "edtPacientesProcurar");
    procurar->setFocus();
    QTest::keyClicks(procurar, "maria");
    QTest::mouseClick(Controle<QPushButton>(janela, "btnProcurarPaciente"), Qt::LeftButton);
    QTest::qWait(50);
    auto* lista = Controle<QTableView>(janela, "gridListaPacientes");
    QVERIFY(lista->model()->rowCount() > 1);
    QStringList problemas = ProblemasDaJanela(&janela);
    QVERIFY(ClicarNaAcao(lista, "paciente_nome", lista->model()->index(0, 1).data().toString(),
                         "Ver agendamentos"));
    QTest::qWait(50);
    QVERIFY(Controle<QTableView>(janela, "gridPacientesListaAgendamentos")->isVisible());
    problemas << ProblemasDaJanela(&janela);
    frmmain::frmMain = nullptr;
    Dialogs::takeShown();
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join('\n')));
}

// The screen is the laptop's before the application starts.
static int RodarNaTela(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" VESMA_SOURCE_DIR "/tests/gui/tela1366x768.json");
    QApplication app(argc, argv);
    TestJanelasNaTela teste;
    return QTest::qExec(&teste, argc, argv);
}
VESMA_TEST_FUNCTION(RodarNaTela)

} // namespace tst_janelasnatela

#include "tst_janelasnatela.moc"
