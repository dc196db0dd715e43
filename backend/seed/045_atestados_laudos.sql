-- A certificate and a report of today's consultation at 08:30 on the demo doctor's agenda, for
-- the certificate and report tabs of the prescription window.
set client_encoding = 'UTF8';
begin;

insert into public.prontuario_atestados (paciente_id, prontuario_id, data, titulo, texto, cid)
select r.paciente_id, r.id, g.date, 'Atestado de comparecimento',
       'Atesto para os devidos fins que ' || r.paciente_nome || ' esteve em consulta oftalmológica '
       'nesta data, das 08:30 às 09:15, devendo permanecer afastado(a) de suas atividades por um dia.',
       'H52.4'
from public.prontuario r
join public.agendamentos g on g.id = r.agendamento_id
join public.agendas a on a.id = g.agenda_id
join public.users u on u.id = a.user_id
where u.email = 'medico@clinica.local' and g.date = current_date and g.horario = '08:30'
  and g.deleted_at is null;

insert into public.prontuario_laudos (paciente_id, prontuario_id, data, titulo, texto)
select r.paciente_id, r.id, g.date, 'Laudo de acuidade visual',
       'Declaro que ' || r.paciente_nome || ' apresenta acuidade visual corrigida de 20/25 no olho '
       'direito e 20/20 no olho esquerdo, com presbiopia corrigida por adição de +2,00 em ambos os '
       'olhos.'
from public.prontuario r
join public.agendamentos g on g.id = r.agendamento_id
join public.agendas a on a.id = g.agenda_id
join public.users u on u.id = a.user_id
where u.email = 'medico@clinica.local' and g.date = current_date and g.horario = '08:30'
  and g.deleted_at is null;

commit;
