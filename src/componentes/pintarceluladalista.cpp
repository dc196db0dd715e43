#include "componentes/pintarceluladalista.h"

#include "componentes/cordotexto.h"

#include <algorithm>

TPinturaDaCelula PintarCelulaDaLista(const TCelulaDaLista& celula) {
    TPinturaDaCelula pintura;
    const bool dados = celula.linhaDeDados;
    switch (celula.papel) {
    case TPapelDaCelula::Horario:
        if (dados) {
            pintura.negrito = true;
            pintura.fundo = CorDoTexto("$00EEE8E6");
        }
        if (celula.fechado) {
            pintura.negrito = true;
            pintura.fundo = CorDoTexto("$00A07878");
        }
        break;
    case TPapelDaCelula::Nome:
        if (dados && !celula.cor.isEmpty())
            pintura.fundo = CorDoTexto(celula.cor);
        break;
    case TPapelDaCelula::CorDaSituacao:
        if (dados && !celula.cor.isEmpty()) {
            pintura.fundo = CorDoTexto(celula.cor);
            pintura.texto = pintura.fundo;
        }
        break;
    case TPapelDaCelula::Botao:
        pintura.botao = dados && celula.temAgendamento;
        break;
    case TPapelDaCelula::Outra:
        break;
    }
    if (celula.mouseSobre) {
        if (celula.focada)
            pintura.fundo = ClarearCor(pintura.fundo, 0.2);
        else if (pintura.fundo != QColor(Qt::white))
            pintura.fundo = ClarearCor(pintura.fundo, 0.4);
        else
            pintura.fundo = CorDoTexto("$00E0F8F8");
    }
    return pintura;
}

QColor ClarearCor(const QColor& cor, double fracao) {
    const QColor hsl = cor.toHsl();
    const double luz = hsl.lightnessF();
    // A grey has no hue (-1); its lightness alone rises.
    const float matiz = std::max(hsl.hslHueF(), 0.0f);
    return QColor::fromHslF(matiz, hsl.hslSaturationF(), float(luz + (1.0 - luz) * fracao)).toRgb();
}
