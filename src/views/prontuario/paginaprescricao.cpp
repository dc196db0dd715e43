#include "views/prontuario/paginaprescricao.h"

#include "core/mascara.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace {

constexpr int EspacoEntrePaginas = 32;
constexpr int EspacoDaPrimeiraPagina = 16;

} // namespace

bool TPaginaPrescricao::NaTela() const {
    // Hidden, not merely unseen: the window may not be shown yet.
    return pnlPagina && !pnlPagina->isHidden();
}

int EsquerdaDaNovaPagina(const QList<TFolha>& folhas, int numero) {
    const int espaco = numero == 1 ? EspacoDaPrimeiraPagina : EspacoEntrePaginas;
    for (qsizetype i = folhas.size() - 1; i >= 0; --i)
        if (folhas.at(i).visivel)
            return folhas.at(i).esquerda + LarguraDaPagina + espaco;
    return espaco;
}

int ApagarFolha(QList<TFolha>& folhas, int posicao) {
    folhas[posicao].visivel = false;
    for (qsizetype i = posicao + 1; i < folhas.size(); ++i)
        if (folhas.at(i).visivel)
            folhas[i].esquerda -= LarguraDaPagina + EspacoEntrePaginas;
    return UltimaFolhaVisivel(folhas);
}

int UltimaFolhaVisivel(const QList<TFolha>& folhas) {
    for (qsizetype i = folhas.size() - 1; i >= 0; --i)
        if (folhas.at(i).visivel)
            return int(i) + 1;
    return -1;
}

int NumeroNaTela(const QList<TFolha>& folhas, int posicao) {
    int numero = 1;
    for (qsizetype i = 0; i < posicao && i < folhas.size(); ++i)
        if (folhas.at(i).visivel)
            ++numero;
    return numero;
}

QDate DataDaPagina(const TPaginaPrescricao& pagina) {
    try {
        return TextoParaData(pagina.edtData->text());
    } catch (const TEntradaInvalida&) {
        return {};
    }
}

void PosicionarLinha(QWidget* linha) {
    const int largura = linha->width();
    auto* apagar = linha->findChild<QPushButton*>("btnApagar");
    apagar->move(largura - 16 - apagar->width(), 1);
    linha->findChild<QLineEdit*>()->setGeometry(16, 5, largura - 110, 28);
    auto* memo = linha->findChild<QPlainTextEdit*>();
    memo->setGeometry(32, 38, largura - 48, memo->maximumHeight());
}

QWidget* Acima(QWidget* controle, const char* nome) {
    while (controle && controle->objectName() != QLatin1String(nome))
        controle = controle->parentWidget();
    return controle;
}

int AlturaDoMemo(int linhas) {
    if (linhas <= 1)
        return 28;
    if (linhas <= 14)
        return 20 * linhas + 8;
    return 20 * linhas + 28;
}

int LinhasDoTexto(const QString& texto) {
    if (texto.isEmpty())
        return 0;
    const int quebras = int(texto.count(u'\n'));
    return texto.endsWith(u'\n') ? quebras : quebras + 1;
}

QList<TFolha> FolhasDe(const QList<const TPaginaPrescricao*>& paginas) {
    QList<TFolha> folhas;
    for (const TPaginaPrescricao* p : paginas)
        folhas << TFolha{p->NaTela(), p->pnlPagina ? p->pnlPagina->x() : 0};
    return folhas;
}

void MoverFolhas(const QList<const TPaginaPrescricao*>& paginas, const QList<TFolha>& folhas) {
    for (qsizetype i = 0; i < paginas.size(); ++i)
        if (QWidget* folha = paginas.at(i)->pnlPagina) {
            folha->move(folhas.at(i).esquerda, folha->y());
            folha->setHidden(!folhas.at(i).visivel);
        }
}

void MostrarSelecao(const QList<const TPaginaPrescricao*>& paginas, int selecionada) {
    for (qsizetype i = 0; i < paginas.size(); ++i)
        if (QToolButton* botao = paginas.at(i)->btnSelecionar) {
            const bool esta = i + 1 == selecionada;
            botao->setChecked(esta);
            botao->setText(esta ? "Selecionado" : "Selecionar");
        }
}
