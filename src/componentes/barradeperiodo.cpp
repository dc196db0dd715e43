#include "componentes/barradeperiodo.h"

#include "componentes/dica.h"
#include "componentes/kit.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

QList<TBotaoDePeriodo> BotoesDoMesEDosTrimestres() {
    return {
        {"btnHoje", "Hoje", TPeriodo::Hoje},     {"btnMesAtual", "Mês atual", TPeriodo::MesAtual},
        {"btn1Trim", "1 Trim", TPeriodo::Trim1}, {"Btn2Trim", "2 Trim", TPeriodo::Trim2},
        {"Btn3Trim", "3 Trim", TPeriodo::Trim3}, {"Btn4Trim", "4 Trim", TPeriodo::Trim4}};
}

QList<TBotaoDePeriodo> TrimestresDaConferencia() {
    return {{"btnTrim1", "1 Trim", TPeriodo::Trim1},
            {"btnTrim2", "2 Trim", TPeriodo::Trim2},
            {"btnTrim3", "3 Trim", TPeriodo::Trim3},
            {"btnTrim4", "4 Trim", TPeriodo::Trim4}};
}

TBarraDePeriodo::TBarraDePeriodo(QWidget* painel, TRelogioDaClinica& agora,
                                 TDescritorDaBarraDePeriodo descritor)
    : QObject(painel), inicio(NovaData(painel, descritor.inicio)),
      fim(NovaData(painel, descritor.fim)), m_painel(painel), m_agora(agora),
      m_descritor(std::move(descritor)) {}

QPushButton* TBarraDePeriodo::Aplicar(const char* nome, QStyle::StandardPixmap icone,
                                      const QString& dica) {
    m_aplicar = NovoBotao(m_painel, nome, {});
    m_aplicar->setIcon(m_painel->style()->standardIcon(icone));
    Dica(m_aplicar, dica);
    return m_aplicar;
}

void TBarraDePeriodo::Dispor(QBoxLayout* linha) {
    if (!m_descritor.rotulo.isEmpty())
        linha->addWidget(NovoRotulo(m_painel, nullptr, m_descritor.rotulo));
    linha->addWidget(NovoRotulo(m_painel, nullptr, "De"));
    linha->addWidget(inicio);
    linha->addWidget(NovoRotulo(m_painel, nullptr, "até"));
    linha->addWidget(fim);
    if (m_aplicar)
        linha->addWidget(m_aplicar);
    for (QPushButton* botao : CriarBotoes())
        linha->addWidget(botao);
}

void TBarraDePeriodo::Dispor(QGridLayout* grade, int linha, int porLinha) {
    grade->addWidget(NovoRotulo(m_painel, nullptr, "De"), linha, 0);
    grade->addWidget(inicio, linha, 1);
    grade->addWidget(NovoRotulo(m_painel, nullptr, "até"), linha, 2);
    grade->addWidget(fim, linha, 3);
    const QList<QPushButton*> botoes = CriarBotoes();
    for (int i = 0; i < botoes.size(); ++i)
        grade->addWidget(botoes[i], linha + 1 + i / porLinha, i % porLinha);
}

void TBarraDePeriodo::Definir(TPeriodo periodo) {
    const TIntervaloDeDatas datas = IntervaloDoPeriodo(periodo, m_agora().date());
    const QSignalBlocker caladoInicio(inicio);
    const QSignalBlocker caladoFim(fim);
    inicio->setDate(datas.inicio);
    fim->setDate(datas.fim);
}

QList<QPushButton*> TBarraDePeriodo::CriarBotoes() {
    QList<QPushButton*> botoes;
    for (const TBotaoDePeriodo& b : m_descritor.botoes) {
        auto* botao = NovoBotao(m_painel, b.nome, b.texto);
        connect(botao, &QPushButton::clicked, this, [this, periodo = b.periodo] {
            Definir(periodo);
            Q_EMIT Escolhido();
        });
        botoes << botao;
    }
    return botoes;
}
