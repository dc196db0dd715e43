#include "views/estoque/rodapedepaginacao.h"

#include "componentes/kit.h"
#include "core/leitura.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TRodapeDePaginacao::TRodapeDePaginacao(QWidget* janela, std::function<void()> carregar)
    : m_carregar(std::move(carregar)) {
    pnlPaginacao = NovoPainel(janela, "pnlPaginacao");
    cbTotalPorPagina =
        NovaLista(pnlPaginacao, "cbTotalPorPagina", {"10", "25", "50", "100", "200"});
    cbTotalPorPagina->setCurrentIndex(1);
    lblPaginacao = NovoRotulo(pnlPaginacao, "lblPaginacao", m_paginacao.Rotulo());
    lblPaginacao->setMinimumWidth(90);
    lblPaginacao->setAlignment(Qt::AlignCenter);
    btnProdutosSaidaPrev = NovoBotao(pnlPaginacao, "btnProdutosSaidaPrev", "<");
    btnProdutosSaidaNext = NovoBotao(pnlPaginacao, "btnProdutosSaidaNext", ">");
    for (QPushButton* botao : {btnProdutosSaidaPrev, btnProdutosSaidaNext}) {
        botao->setFixedWidth(40);
        botao->setEnabled(false);
    }

    auto* linha = new QHBoxLayout(pnlPaginacao);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(NovoRotulo(pnlPaginacao, nullptr, "Linhas por página"));
    linha->addWidget(cbTotalPorPagina);
    linha->addWidget(btnProdutosSaidaPrev);
    linha->addWidget(lblPaginacao);
    linha->addWidget(btnProdutosSaidaNext);

    QObject::connect(cbTotalPorPagina, &QComboBox::activated, pnlPaginacao, [this] {
        m_paginacao.Pagina = 1;
        m_paginacao.TotalPorPagina = cbTotalPorPagina->currentText().toInt();
        m_carregar();
    });
    QObject::connect(btnProdutosSaidaPrev, &QPushButton::clicked, pnlPaginacao, [this] {
        --m_paginacao.Pagina;
        m_carregar();
    });
    QObject::connect(btnProdutosSaidaNext, &QPushButton::clicked, pnlPaginacao, [this] {
        ++m_paginacao.Pagina;
        m_carregar();
    });
}

void TRodapeDePaginacao::Pedindo() {
    lblPaginacao->setText(m_paginacao.Rotulo());
}

void TRodapeDePaginacao::Carregada(int linhas) {
    m_paginacao.Total = linhas;
    btnProdutosSaidaPrev->setEnabled(m_paginacao.Anterior());
    btnProdutosSaidaNext->setEnabled(m_paginacao.Proxima());
}

QWidget* TRodapeDePaginacao::ComAGrade(QWidget* janela, QTableView* grade) const {
    auto* lista = new QWidget(janela);
    auto* coluna = new QVBoxLayout(lista);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(grade, 1);
    coluna->addWidget(pnlPaginacao, 0, Qt::AlignRight);
    return lista;
}

RestResponse TRodapeDePaginacao::PedirPagina(const QString& consulta) {
    Pedindo();
    const qint64 linhas = m_paginacao.TotalPorPagina;
    return Ler(consulta, "id", {(m_paginacao.Pagina - 1) * linhas, linhas});
}

void TRodapeDePaginacao::CarregarPagina(QTableView* grade, TMemoryTable* tabela,
                                        const QByteArray& resposta, const QString& ordem,
                                        bool decrescente) {
    grade->setUpdatesEnabled(false);
    tabela->emptyTable();
    const QJsonArray linhas = JsonParseArray(resposta);
    tabela->appendJson(linhas, [tabela](const QJsonObject&) {
        tabela->field("salvar").setValue("Salvar");
        tabela->field("apagar").setValue("Apagar");
    });
    tabela->sortOnFields(QStringList{ordem}, decrescente);
    tabela->first();
    grade->setUpdatesEnabled(true);
    Carregada(int(linhas.size()));
}
