-- Raised by every change of a booking: a save that names the version it loaded changes no row
-- when another desk saved, cancelled or deleted the booking in between, and the desk is told
-- instead of writing over the other's change.
alter table public.agendamentos add column versao integer not null default 0;

create function public.agendamentos_antes_de_alterar() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    new.versao := old.versao + 1;
    return new;
end
$$;

create trigger agendamentos_antes_de_alterar before update on public.agendamentos
    for each row execute function public.agendamentos_antes_de_alterar();
