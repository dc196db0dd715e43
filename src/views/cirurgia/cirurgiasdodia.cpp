#include "views/cirurgia/cirurgiasdodia.h"

#include "core/filtros.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"

#include <iterator>

QString FiltroDaSala(const QString& sala) {
    if (sala.isEmpty())
        return {};
    return QStringLiteral("&sala=eq.") + QString(sala).replace(u' ', QStringLiteral("%20"));
}

QString ConsultaCirurgias(const QDate& dia, const QString& filtroDaSala) {
    // "lt." for the end: a surgery at midnight belongs to the day it starts only. The day is the
    // clinic's, whatever zone the back end runs in.
    return QStringLiteral("cirurgias?horario=gte.") + fusohorario::InicioDoDia(dia) +
           QStringLiteral("&horario=lt.") + fusohorario::InicioDoDia(dia.addDays(1)) +
           filtroDaSala + QStringLiteral("&select=*,users(username)");
}

TCirurgiasDoDia::TCirurgiasDoDia(QObject* parent) : QObject(parent) {
    mCirurgias = new TMemoryTable({{"id", TFieldType::Integer},
                                   {"sala", TFieldType::Text},
                                   {"paciente_nome", TFieldType::Text},
                                   {"data", TFieldType::Date},
                                   {"horario_inicial", TFieldType::Time},
                                   {"horario", TFieldType::DateTime},
                                   {"duracao", TFieldType::Integer},
                                   {"telefone_celular", TFieldType::Text},
                                   {"profissional", TFieldType::Text, "users.username"},
                                   {"cirurgia", TFieldType::Text},
                                   {"plano_de_saude", TFieldType::Text},
                                   {"lateralidade", TFieldType::Text},
                                   {"material", TFieldType::Text},
                                   {"abrir", TFieldType::Text}},
                                  this);
}

void TCirurgiasDoDia::GetCirurgias(const QDate& dia) {
    m_diaPedido = dia;
    const QString sala = filtros::Filtros.CirurgiaSala;
    const RestResponse reply = Ler(ConsultaCirurgias(dia, sala));
    m_falhou = GetRestError("get", reply.status, QString::fromUtf8(reply.body), " Cirurgias", {});
    if (m_falhou) {
        if (m_diaCarregado != dia || m_salaCarregada != sala) {
            mCirurgias->emptyTable();
            m_diaCarregado = {};
            m_salaCarregada.clear();
        }
        Q_EMIT Carregadas();
        return;
    }
    Carregar_Cirurgias_NoDataSet(reply.body);
    m_diaCarregado = dia;
    m_salaCarregada = sala;
}

void TCirurgiasDoDia::Recarregar() {
    GetCirurgias(m_diaPedido);
}

void TCirurgiasDoDia::Carregar_Cirurgias_NoDataSet(const QByteArray& json) {
    mCirurgias->emptyTable();
    mCirurgias->appendJson(json, [this](const QJsonObject&) {
        mCirurgias->field("abrir").setValue(QStringLiteral("Abrir"));
    });
    // Both grids list the surgeries by start, whatever order they came in.
    mCirurgias->sortOnFields(QStringList{"horario"});
    mCirurgias->first();
    Q_EMIT Carregadas();
}

void TCirurgiasDoDia::ImprimirMapa(const QString& sala) {
    if (sala.isEmpty()) {
        Dialogs::Message("Favor escolher a sala do centro cirúrgico.");
        return;
    }
    // A list that did not load would print as a day without surgeries.
    if (m_falhou) {
        Dialogs::Message(ListaNaoCarregada);
        return;
    }
    TReport frReport1;
    frReport1.SetDataset("mCirurgias", mCirurgias);
    frReport1.SetVariableHandler([sala](const QString& ParName) {
        return ParName == QLatin1String("sala") ? QVariant(sala) : QVariant();
    });
    if (frReport1.LoadFromFile("relatorios\\mapa_cirurgico.lrf"))
        frReport1.Preview();
}

void TCirurgiasDoDia::cbFiltroCirurgiaSalaChange(int index) {
    const int salas = int(std::size(SalasCirurgicas));
    filtros::Filtros.CirurgiaSala =
        index >= 1 && index <= salas ? FiltroDaSala(SalasCirurgicas[index - 1]) : QString();
    Q_EMIT SalaEscolhida(index);
    Recarregar();
}
