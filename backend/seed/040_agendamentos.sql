-- Demo appointments: today's board in every situation (two bookings at one time, a booking on an
-- extra slot, one in a closed time, one off the slot grid, closed slots, a deleted booking), a
-- few days around today, and past visits with their records for the history.
set client_encoding = 'UTF8';
begin;

create temporary table agenda_demo (
    profissional text, dia integer, hora time, paciente text, telefone text, situacao text,
    tipo text, tabela text, obs text, apagado boolean default false
) on commit drop;

insert into agenda_demo (profissional, dia, hora, paciente, telefone, situacao, tipo, tabela, obs) values
    ('Dra Ana Souza', 0, '08:00', 'Maria Aparecida da Silva', null, 'Liberado', 'Consulta', 'Tabela 2026', null),
    ('Dra Ana Souza', 0, '08:15', 'José Carlos Souza', null, 'Exames', 'Retorno', 'Tabela 2026',
     'Trazer colírios em uso.'),
    ('Dra Ana Souza', 0, '08:30', 'Ângela Maria Conceição', null, 'Em consulta', 'Consulta', 'Valores da clínica', null),
    ('Dra Ana Souza', 0, '08:45', 'Francisca das Graças Oliveira', null, 'Pré consulta', 'Avaliação pré-operatória',
     'Tabela 2026', 'Avaliação para facoemulsificação OD.'),
    ('Dra Ana Souza', 0, '09:00', 'Antônio Ferreira dos Santos', null, 'Recepção', 'Consulta', 'Tabela 2026', null),
    ('Dra Ana Souza', 0, '09:00', 'Sebastião Rodrigues', null, 'Confirmado', 'Retorno', 'Tabela 2026',
     'Encaixe pedido pela família.'),
    ('Dra Ana Souza', 0, '09:15', 'Luíza Helena Guimarães', null, 'Confirmado', 'Consulta', 'Valores da clínica', null),
    ('Dra Ana Souza', 0, '09:30', 'Carlos Eduardo Pinto', '(11) 97777-1234', 'Marcado', 'Consulta', null,
     'Primeira consulta; ainda sem cadastro.'),
    ('Dra Ana Souza', 0, '10:00', 'Márcia Regina Pereira', null, 'Marcado', 'Retorno', 'Tabela 2026', null),
    ('Dra Ana Souza', 0, '10:15', 'Raimundo Nonato Sousa', null, 'Cancelado', 'Consulta', 'Tabela 2026',
     'Desmarcou por telefone.'),
    ('Dra Ana Souza', 0, '10:45', 'Conceição de Jesus Almeida', null, '', 'Consulta', null, null),
    ('Dra Ana Souza', 0, '12:30', 'Irene Gomes', null, 'Marcado', 'Pós-operatório', 'Tabela 2026',
     'Encaixe no horário de almoço.'),
    ('Dra Ana Souza', 0, '14:00', 'Fechado', null, 'Fechado', null, null, null),
    ('Dra Ana Souza', 0, '14:15', 'Fechado', null, 'Fechado', null, null, null),
    ('Dra Ana Souza', 0, '15:00', '', null, 'Horario extra', null, null, null),
    ('Dra Ana Souza', 0, '15:30', 'Lúcia Helena Castro', null, 'Marcado', 'Consulta', 'Valores da clínica', null),
    ('Dra Ana Souza', 0, '16:00', 'Tânia Cristina Barbosa', null, 'Confirmado', 'Procedimento a laser', 'Tabela 2026', null),
    ('Dra Ana Souza', 0, '17:00', 'Fábio Júnior Nascimento', null, 'Marcado', 'Adaptação de lente de contato',
     'Valores da clínica', null),

    ('Dr. João Batista Araújo', 0, '07:00', 'Paulo Sérgio Cardoso', null, 'Liberado', 'Consulta', 'Valores da clínica', null),
    ('Dr. João Batista Araújo', 0, '07:20', 'Ícaro Gonçalves Ribeiro', null, 'Em consulta', 'Retorno', 'Tabela 2026', null),
    ('Dr. João Batista Araújo', 0, '07:40', 'Álvaro Nogueira Brandão', null, 'Recepção', 'Consulta', 'Tabela 2026', null),
    ('Dr. João Batista Araújo', 0, '08:00', 'Érica Fernandes Monteiro', null, 'Confirmado', 'Consulta', 'Valores da clínica', null),
    ('Dr. João Batista Araújo', 0, '09:10', 'Otávio Augusto Prado', null, 'Marcado', 'Consulta', 'Tabela 2026',
     'Horário extra aberto para hoje.'),
    ('Dr. João Batista Araújo', 0, '10:05', 'Aparecida Batista', null, 'Marcado', 'Retorno', 'Tabela 2026', null),
    ('Dr. João Batista Araújo', 0, '11:00', 'Cláudio Roberto Teixeira', null, 'Marcado', 'Consulta', 'Tabela 2026', null),
    ('Dr. João Batista Araújo', 0, '11:00', 'Joana D''Arc Rocha', null, 'Marcado', 'Consulta', 'Valores da clínica', null),

    ('Dra Márcia Guimarães', 0, '13:00', 'Úrsula Vasconcelos', null, 'Confirmado', 'Consulta', 'Valores da clínica', null),
    ('Dra Márcia Guimarães', 0, '13:30', 'Rosângela Dias Coelho', null, 'Pré consulta', 'Retorno', 'Tabela 2026', null),
    ('Dra Márcia Guimarães', 0, '14:00', 'Gabriel Henrique Martins', null, 'Recepção', 'Consulta', 'Tabela 2026', null),
    ('Dra Márcia Guimarães', 0, '15:00', 'Vitória Assunção Melo', null, 'Marcado', 'Consulta', 'Tabela 2026', null),
    -- Notes typed on two lines, stored as the program writes them.
    ('Dra Márcia Guimarães', 0, '16:00', 'Felipe Andrade Costa', null, 'Confirmado', 'Consulta', 'Tabela 2026',
     'Usa lente de contato gelatinosa.[CR][LF]Trazer os exames anteriores.'),
    ('Dra Márcia Guimarães', 0, '17:00', 'Heitor Miguel Azevedo', null, 'Marcado', 'Retorno', 'Tabela 2026', null),
    ('Dra Márcia Guimarães', 0, '19:30', 'Alexandre Vieira Campos', null, 'Marcado', 'Consulta', 'Valores da clínica', null),

    ('Dr. Sérgio Lopes', 0, '08:00', 'Luiz Inácio Carvalho', null, 'Liberado', 'Avaliação pré-operatória', 'Tabela 2026', null),
    ('Dr. Sérgio Lopes', 0, '09:30', 'Marta Lúcia Freitas', '(11) 96543-2109', 'Confirmado', 'Consulta', null, null),
    ('Dr. Sérgio Lopes', 0, '13:15', 'Renato Augusto Silveira', '(11) 95432-1098', 'Marcado', 'Consulta', null, null),

    ('Dra Luíza Fernandes', 0, '08:00', 'Maria Aparecida da Silva', null, 'Exames', 'Exames complementares', 'Tabela 2026', null),
    ('Dra Luíza Fernandes', 0, '08:10', 'José Carlos Souza', null, 'Exames', 'Exames complementares', 'Tabela 2026', null),
    ('Dra Luíza Fernandes', 0, '08:30', 'Sebastião Rodrigues', null, 'Recepção', 'Exames complementares', 'Tabela 2026', null),
    ('Dra Luíza Fernandes', 0, '09:00', 'Rosângela Dias Coelho', null, 'Marcado', 'Exames complementares', 'Tabela 2026', null),

    -- Around today.
    ('Dra Ana Souza', -1, '08:00', 'Tânia Cristina Barbosa', null, 'Liberado', 'Consulta', 'Tabela 2026', null),
    ('Dra Ana Souza', -1, '08:30', 'Cláudio Roberto Teixeira', null, 'Cancelado', 'Consulta', 'Tabela 2026', null),
    ('Dra Ana Souza', -1, '09:00', 'Gabriel Henrique Martins', null, 'Liberado', 'Consulta', 'Tabela 2026', null),
    ('Dra Ana Souza', 1, '08:00', 'Raimundo Nonato Sousa', null, 'Marcado', 'Consulta', 'Tabela 2026', 'Remarcado.'),
    ('Dra Ana Souza', 1, '08:15', 'Benedita Lúcia Moraes', null, 'Confirmado', 'Retorno', 'Tabela 2026', null),
    ('Dra Ana Souza', 1, '09:00', 'Irene Gomes', null, 'Marcado', 'Pós-operatório', 'Tabela 2026', null),
    ('Dr. João Batista Araújo', 1, '07:00', 'Heitor Miguel Azevedo', null, 'Marcado', 'Retorno', 'Tabela 2026', null),
    ('Dra Ana Souza', 7, '10:00', 'Francisca das Graças Oliveira', null, 'Marcado', 'Pós-operatório', 'Tabela 2026', null),

    -- Past visits, for the history of past visits.
    ('Dra Ana Souza', -400, '09:00', 'José Carlos Souza', null, 'Liberado', 'Consulta', 'Tabela 2025', null),
    ('Dra Ana Souza', -200, '10:30', 'José Carlos Souza', null, 'Liberado', 'Retorno', 'Tabela 2025', null),
    ('Dra Ana Souza', -90, '08:45', 'Maria Aparecida da Silva', null, 'Liberado', 'Consulta', 'Tabela 2025', null),
    ('Dra Ana Souza', -35, '14:00', 'Francisca das Graças Oliveira', null, 'Liberado', 'Consulta', 'Tabela 2026', null),
    ('Dra Ana Souza', -30, '15:15', 'Irene Gomes', null, 'Liberado', 'Avaliação pré-operatória', 'Tabela 2026', null),
    ('Dra Ana Souza', -20, '11:00', 'Sebastião Rodrigues', null, 'Liberado', 'Consulta', 'Tabela 2026', null),
    ('Dra Ana Souza', -60, '16:00', 'Rosângela Dias Coelho', null, 'Liberado', 'Consulta', 'Tabela 2026', null),
    ('Dra Ana Souza', -150, '09:30', 'Benedita Lúcia Moraes', null, 'Liberado', 'Consulta', 'Tabela 2025', null);

-- Deleted bookings are kept, marked, and shown nowhere but in the patient's history.
insert into agenda_demo (profissional, dia, hora, paciente, telefone, situacao, tipo, tabela, obs, apagado) values
    ('Dra Ana Souza', 0, '11:00', 'Benedita Lúcia Moraes', null, 'Marcado', 'Retorno', 'Tabela 2026',
     'Apagado: a paciente remarcou para amanhã.', true);

insert into public.agendamentos
    (paciente_id, paciente_nome, telefone, date, horario, agenda_id, user_id, agendamento_tipo,
     situacao_atendimento, plano_saude_tabela_id, hpp, profissao, mais_informacoes,
     tiss_numero_da_carteira, tiss_validade_da_carteira, tiss_cns, tiss_tipo_de_consulta, deleted_at)
select p.id, x.paciente, coalesce(p.telefone_celular, x.telefone, ''), current_date + x.dia, x.hora,
       a.id, a.user_id, t.id, x.situacao, pt.id, p.hpp, p.profissao, x.obs,
       case when ps.nome = 'Vida Plena Saúde' then '0' || to_char(880000000000 + p.id * 1013, 'FM000000000000') end,
       case when ps.nome = 'Vida Plena Saúde' then current_date + 365 end,
       '',
       case when ps.nome = 'Vida Plena Saúde' then
           case when x.tipo = 'Retorno' then 'Retorno' else 'Primeira consulta' end end,
       case when x.apagado then now() - interval '2 hours' end
from agenda_demo x
join public.agendas a on a.profissional_nome = x.profissional
left join public.pacientes p on p.nome = x.paciente
left join public.agendamentos_tipos t on t.descricao = x.tipo
left join public.plano_de_saude_tabelas pt on pt.descricao = x.tabela
left join public.plano_de_saude ps on ps.id = pt.plano_de_saude_id
order by x.dia, x.hora, a.ordem;

-- Two plan bookings of today with the whole insurer guide typed in: authorisation password and
-- its validity, the main guide number and the four attendance lists.
update public.agendamentos g
set tiss_senha = x.senha,
    tiss_validade_da_senha = current_date + x.dias,
    tiss_numero_da_guia_principal = x.guia,
    tiss_atendimento_rn = false,
    tiss_tipo_de_atendimento = x.atendimento,
    tiss_indicacao_de_acidente = 'Não acidente',
    tiss_tipo_de_consulta = 'Consulta',
    tiss_motivo_de_encerramento = x.encerramento
from (values
    ('Maria Aparecida da Silva', time '08:00', 'VP7781204', 30, '2026000451', 'Primeira consulta',
     'Alta curado'),
    ('José Carlos Souza', time '08:15', 'VP7781377', 15, '2026000452', 'Retorno', 'Alta melhorado')
) as x (paciente, hora, senha, dias, guia, atendimento, encerramento),
     public.agendas a
where a.id = g.agenda_id
  and a.profissional_nome = 'Dra Ana Souza'
  and g.date = current_date
  and g.horario = x.hora
  and g.paciente_nome = x.paciente;

-- Procedures authorised for the plan appointments: the consultation, plus exams on the exam agenda.
insert into public.agendamentos_autorizacoes
    (agendamento_id, plano_de_saude_nome, plano_de_saude_tabela_id, descricao, tipo_procedimento,
     codigo_tuss, fator, quantidade, quantidade_autorizada, valor, faturar_guia)
select g.id, ps.nome || '-' || pt.descricao, pt.id, pr.descricao, pr.tipo_procedimento, pr.codigo_tuss,
       pr.fator, 1, 1, pr.valor, pr.faturar_guia
from public.agendamentos g
join public.agendas a on a.id = g.agenda_id
join public.plano_de_saude_tabelas pt on pt.id = g.plano_saude_tabela_id
join public.plano_de_saude ps on ps.id = pt.plano_de_saude_id
join public.plano_de_saude_procedimentos pr on pr.plano_de_saude_tabela_id = pt.id
where g.deleted_at is null
  and g.date >= current_date
  and ps.nome = 'Vida Plena Saúde'
  and case when a.profissional_nome = 'Dra Luíza Fernandes'
           then pr.descricao in ('Mapeamento de retina', 'Tomografia de coerência óptica (OCT)',
                                 'Campimetria computadorizada')
           else pr.descricao = 'Consulta oftalmológica' end;

-- Records: the pre-exam creates one when the patient reaches it; the doctor fills it in.
insert into public.prontuario
    (agendamento_id, paciente_id, paciente_nome, agenda_id, user_id,
     tonometria_od, tonometria_oe, tonometria_horario, tonometria_tipo,
     ar_esf_od, ar_esf_oe, ar_cil_od, ar_cil_oe, ar_eixo_od, ar_eixo_oe,
     anamnese, biomicroscopia, mapeamento, diagnostico, conduta, cid,
     esf_od, cil_od, eixo_od, av_l_od, av_tipo_od, adicao_od, av_p_od,
     esf_oe, cil_oe, eixo_oe, av_l_oe, av_tipo_oe, adicao_oe, av_p_oe, oculos_obs)
select g.id, g.paciente_id, g.paciente_nome, g.agenda_id, a.user_id,
       (12 + g.id % 7)::text, (13 + g.id % 5)::text, g.horario + interval '5 minutes', 'Sopro',
       '-1,25', '-1,00', '-0,50', '-0,75', '180', '170',
       case when g.situacao_atendimento <> 'Pré consulta' then
           'Paciente refere baixa de acuidade visual para perto há cerca de um ano. Nega dor ou '
           'vermelhidão. ' || coalesce('Antecedentes: ' || g.hpp || '.', '') end,
       case when g.situacao_atendimento in ('Exames', 'Liberado') then
           'Pálpebras e conjuntivas sem alterações. Córnea transparente. Câmara anterior formada. '
           'Cristalino com opacidade nuclear leve em AO.' end,
       case when g.situacao_atendimento in ('Exames', 'Liberado') then
           'Retina aplicada, disco óptico corado com escavação 0,3 AO, mácula sem alterações.' end,
       case when g.situacao_atendimento in ('Exames', 'Liberado') then 'Presbiopia; catarata incipiente' end,
       case when g.situacao_atendimento = 'Liberado' then
           'Prescrição de óculos. Retorno em um ano ou antes se necessário.'
            when g.situacao_atendimento = 'Exames' then 'Solicitado mapeamento de retina e OCT.' end,
       case when g.situacao_atendimento in ('Exames', 'Liberado') then 'H52.4' end,
       '-1,25', '-0,50', '180', '20/25', 'Óculos', '+2,00', 'J1',
       '-1,00', '-0,75', '170', '20/20', 'Óculos', '+2,00', 'J1',
       case when g.situacao_atendimento = 'Liberado' then 'Lentes multifocais com antirreflexo.' end
from public.agendamentos g
join public.agendas a on a.id = g.agenda_id
where g.deleted_at is null
  and g.paciente_id is not null
  and g.situacao_atendimento in ('Pré consulta', 'Em consulta', 'Exames', 'Liberado')
  and a.profissional_nome <> 'Dra Luíza Fernandes' -- exams only: her visits keep no record
order by g.date, g.horario;

-- José Carlos Souza's pressures over the years: one visit above the chart's usual 40 mmHg, one
-- measured with a decimal.
update public.prontuario r
   set tonometria_od = v.od, tonometria_oe = v.oe
  from public.agendamentos g,
       (values (-400, '24', '45'), (-200, '15,5', '16')) as v (dia, od, oe)
 where g.id = r.agendamento_id
   and r.paciente_nome = 'José Carlos Souza'
   and g.date = current_date + v.dia;

-- A prescription and a certificate from past visits.
insert into public.prontuario_medicamentos
    (paciente_id, prontuario_id, pagina, titulo, data, via, medicamento, posologia)
select r.paciente_id, r.id, 1, 'Receita', g.date, m.via, m.medicamento, m.posologia
from public.prontuario r
join public.agendamentos g on g.id = r.agendamento_id
cross join (values
    ('Uso tópico', 'Maleato de timolol 0,5% colírio', 'Pingar 1 gota em cada olho de 12 em 12 horas.'),
    ('Uso tópico', 'Lágrimas artificiais (carmelose 0,5%)', 'Pingar 1 gota em cada olho 4 vezes ao dia.')
) as m (via, medicamento, posologia)
where r.paciente_nome = 'José Carlos Souza' and g.date = current_date - 200;

insert into public.prontuario_atestados (paciente_id, prontuario_id, data, titulo, texto, cid)
select r.paciente_id, r.id, g.date, 'Atestado de comparecimento',
       'Atesto para os devidos fins que ' || r.paciente_nome || ' esteve em consulta oftalmológica '
       'nesta data, das 14:00 às 15:00.', ''
from public.prontuario r
join public.agendamentos g on g.id = r.agendamento_id
where r.paciente_nome = 'Francisca das Graças Oliveira' and g.date = current_date - 35;

commit;
