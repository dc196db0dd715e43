-- Every medicine line stands on a page, the first one being 1: the prescription window rebuilds
-- a consultation's pages from these numbers. Lines stored without one go to the first page.
update public.prontuario_medicamentos set pagina = 1 where pagina is null or pagina < 1;

alter table public.prontuario_medicamentos
    alter column pagina set not null,
    add constraint prontuario_medicamentos_pagina_check check (pagina >= 1);
