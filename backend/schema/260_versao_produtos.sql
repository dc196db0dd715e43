-- A product's row and an exit's row are edited from the stock windows at several stations: a
-- save names the version it loaded and changes no row when another station changed or deleted
-- the row in between.
alter table public.produtos add column versao integer not null default 0;
alter table public.produtos_saida add column versao integer not null default 0;

create trigger produtos_nova_versao before update on public.produtos
    for each row execute function public.nova_versao();
create trigger produtos_saida_nova_versao before update on public.produtos_saida
    for each row execute function public.nova_versao();
