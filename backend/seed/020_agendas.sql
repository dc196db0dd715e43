-- Demo agendas: five active professionals (the first four are shown when the program opens) and
-- one who left. Every weekday has hours, so whatever day the demo runs on has a full board.
set client_encoding = 'UTF8';
begin;

insert into public.agendas
    (user_id, profissional_nome, profissional_numero_conselho, profissional_conselho, ativo, ordem)
values
    ((select id from public.users where email = 'medico@clinica.local'),
     'Dra Ana Souza', '123456', 'CRM-SP', true, 1),
    (null, 'Dr. João Batista Araújo', '98765', 'CRM-SP', true, 2),
    (null, 'Dra Márcia Guimarães', '45678', 'CRM-SP', true, 3),
    (null, 'Dr. Sérgio Lopes', '77889', 'CRM-SP', true, 4),
    (null, 'Dra Luíza Fernandes', '13579', 'CRM-SP', true, 5),
    (null, 'Dr. Otávio Brandão', '24680', 'CRM-SP', false, 6);

-- One schedule row per change of hours; the same hours on every weekday of a row.
create temporary table horarios_demo (
    profissional text, inicio date, inicial time, final time, intervalo integer, fechados time[]
) on commit drop;
insert into horarios_demo values
    -- Lunch closed every day.
    ('Dra Ana Souza', current_date - 400, '08:00', '18:00', 15,
     '{12:00,12:15,12:30,12:45}'),
    -- Hours changed a month ago: the newer row applies today, the older one to earlier days.
    ('Dr. João Batista Araújo', current_date - 400, '07:00', '12:00', 30, '{}'),
    ('Dr. João Batista Araújo', current_date - 30, '07:00', '12:00', 20, '{}'),
    ('Dra Márcia Guimarães', current_date - 200, '13:00', '19:00', 30, '{16:30}'),
    ('Dr. Sérgio Lopes', current_date - 200, '08:00', '17:00', 45, '{}'),
    ('Dra Luíza Fernandes', current_date - 200, '08:00', '12:00', 10, '{10:00,10:10}'),
    ('Dr. Otávio Brandão', current_date - 800, '08:00', '12:00', 30, '{}');

insert into public.agendas_horarios
    (agendas, inicio, horario_inicial, horario_final,
     segunda_inicial, segunda_final, segunda_intervalo, segunda_horarios_fechados,
     terca_inicial, terca_final, terca_intervalo, terca_horarios_fechados,
     quarta_inicial, quarta_final, quarta_intervalo, quarta_horarios_fechados,
     quinta_inicial, quinta_final, quinta_intervalo, quinta_horarios_fechados,
     sexta_inicial, sexta_final, sexta_intervalo, sexta_horarios_fechados,
     sabado_inicial, sabado_final, sabado_intervalo, sabado_horarios_fechados,
     domingo_inicial, domingo_final, domingo_intervalo, domingo_horarios_fechados)
select a.id, h.inicio, h.inicial, h.final,
       h.inicial, h.final, h.intervalo, h.fechados,
       h.inicial, h.final, h.intervalo, h.fechados,
       h.inicial, h.final, h.intervalo, h.fechados,
       h.inicial, h.final, h.intervalo, h.fechados,
       h.inicial, h.final, h.intervalo, h.fechados,
       h.inicial, h.final, h.intervalo, h.fechados,
       h.inicial, h.final, h.intervalo, h.fechados
from horarios_demo h
join public.agendas a on a.profissional_nome = h.profissional
order by h.inicio, a.ordem;

-- Extra slots today: one after the end of the day and one between two regular slots.
insert into public.agendas_horarios_extras (agenda_id, data, horario)
select a.id, current_date, x.horario
from public.agendas a
join (values ('Dr. João Batista Araújo', time '12:20'),
             ('Dr. João Batista Araújo', time '09:10'),
             ('Dra Márcia Guimarães', time '19:30')) as x (profissional, horario)
  on x.profissional = a.profissional_nome;

commit;
