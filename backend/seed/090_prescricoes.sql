-- The demo doctor's consultation in progress (today's 08:30 on her agenda, "Em consulta") holds
-- a prescription on two pages titled apart, as the prescription window rebuilds them; past
-- visits hold exam requests, which only come from outside the program.
set client_encoding = 'UTF8';
begin;

insert into public.prontuario_medicamentos
    (paciente_id, prontuario_id, pagina, titulo, data, via, medicamento, posologia)
select r.paciente_id, r.id, m.pagina, m.titulo, g.date, m.via, m.medicamento, m.posologia
from public.prontuario r
join public.agendamentos g on g.id = r.agendamento_id
join public.agendas a on a.id = g.agenda_id
join public.users u on u.id = a.user_id
cross join (values
    (1, 1, 'Receituário Médico', 'Uso tópico', 'Maleato de timolol 0,5% colírio',
     'Pingar 1 gota em cada olho de 12 em 12 horas.'),
    (1, 2, 'Receituário Médico', 'Uso tópico', 'Lágrimas artificiais (carmelose 0,5%)',
     'Pingar 1 gota em cada olho 4 vezes ao dia.'),
    (1, 3, 'Receituário Médico', 'Uso oral', 'Ômega 3 1.000 mg',
     'Tomar 1 cápsula ao dia por 3 meses.'),
    (2, 4, 'Receituário de controle especial', 'Uso oral', 'Acetazolamida 250 mg',
     E'Tomar 1 comprimido de 8 em 8 horas por 5 dias.\nTomar com bastante água.')
) as m (pagina, ordem, titulo, via, medicamento, posologia)
where u.email = 'medico@clinica.local'
  and g.date = current_date
  and g.horario = '08:30'
  and g.situacao_atendimento = 'Em consulta'
order by m.ordem;

insert into public.prontuario_exames
    (paciente_id, prontuario_id, agendamento_id, exame, codigo, obs, data, titulo)
select r.paciente_id, r.id, g.id, e.exame, e.codigo, e.obs, g.date, 'Solicitação de exames'
from public.prontuario r
join public.agendamentos g on g.id = r.agendamento_id
cross join (values
    ('Mapeamento de retina', '41301250', 'Ambos os olhos'),
    ('Tomografia de coerência óptica (OCT) de mácula', '41501144', null)
) as e (exame, codigo, obs)
where g.date < current_date
  and g.situacao_atendimento = 'Liberado';

commit;
