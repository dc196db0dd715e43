-- Demo templates of the doctor's account, used by the prescription window.
set client_encoding = 'UTF8';
begin;

create temporary table medica on commit drop as
select id from public.users where email = 'medico@clinica.local';

insert into public.template_medicamentos (user_id, grupo, via, medicamento, posologia, obs)
select m.id, t.grupo, t.via, t.medicamento, t.posologia, t.obs
from medica m
cross join (values
    ('Glaucoma', 'Uso tópico', 'Maleato de timolol 0,5% colírio', 'Pingar 1 gota em cada olho de 12 em 12 horas.', null),
    ('Glaucoma', 'Uso tópico', 'Latanoprosta 0,005% colírio', 'Pingar 1 gota em cada olho à noite.', 'Manter na geladeira.'),
    ('Pós-operatório', 'Uso tópico', 'Moxifloxacino 0,5% + dexametasona 0,1% colírio',
     'Pingar 1 gota no olho operado de 4 em 4 horas por 7 dias.', null),
    ('Pós-operatório', 'Uso tópico', 'Cetorolaco de trometamol 0,4% colírio',
     'Pingar 1 gota no olho operado de 8 em 8 horas por 15 dias.', null),
    ('Olho seco', 'Uso tópico', 'Lágrimas artificiais (carmelose 0,5%)', 'Pingar 1 gota em cada olho 4 vezes ao dia.', null),
    ('Olho seco', 'Uso oral', 'Ômega 3 1.000 mg', 'Tomar 1 cápsula ao dia por 3 meses.', null)
) as t (grupo, via, medicamento, posologia, obs);

-- A null group lists the exam on its own, first; an empty group after a named one lists it
-- under "Geral" (at the top of the list it would stand without a heading).
insert into public.template_exames (user_id, grupo, exame, codigo, obs)
select m.id, t.grupo, t.exame, t.codigo, t.obs
from medica m
cross join (values
    (1, null, 'Mapeamento de retina', '41301250', 'Ambos os olhos'),
    (2, 'Glaucoma', 'Campimetria computadorizada', '41301030', 'Ambos os olhos'),
    (3, 'Glaucoma', 'Tomografia de coerência óptica (OCT) de nervo óptico', '41501144', null),
    (4, 'Retina', 'Tomografia de coerência óptica (OCT) de mácula', '41501144', null),
    (5, 'Retina', 'Retinografia colorida', '41301242', null),
    (6, '', 'Tonometria', '41301315', null),
    (7, '', 'Biometria ultrassônica', '41501012', null)
) as t (ordem, grupo, exame, codigo, obs)
order by t.ordem;

insert into public.template_atestados (user_id, titulo, texto)
select m.id, t.titulo, t.texto
from medica m
cross join (values
    ('Atestado de comparecimento',
     'Atesto para os devidos fins que {{nome_do_paciente}} esteve em consulta oftalmológica nesta data.'),
    ('Afastamento de atividades',
     'Atesto que {{nome_do_paciente}} deverá permanecer afastado(a) de suas atividades por ___ dias a '
     'partir desta data, por motivo de procedimento oftalmológico.')
) as t (titulo, texto);

insert into public.template_laudos (user_id, titulo, texto)
select m.id, t.titulo, t.texto
from medica m
cross join (values
    ('Laudo de acuidade visual',
     'Declaro que {{nome_do_paciente}} apresenta acuidade visual corrigida de ____ no olho direito e '
     '____ no olho esquerdo.'),
    ('Laudo para cirurgia de catarata',
     '{{nome_do_paciente}} apresenta catarata com importante baixa de acuidade visual, com indicação '
     'de facoemulsificação com implante de lente intraocular.')
) as t (titulo, texto);

commit;
