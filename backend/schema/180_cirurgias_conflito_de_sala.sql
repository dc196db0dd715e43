-- A room holds one surgery at a time. A surgery occupies its room from `horario` for `duracao`
-- minutes (a missing or zero duration counts as one minute); one that ends when the next begins
-- leaves the room free for it. A surgery without a room never clashes. The clash is a conflict
-- the user can mend by choosing another time, so it answers 409 (an exclusion constraint
-- would answer 400).
-- Every surgery's room is looked at, not only those the caller may read: the room is busy
-- whoever booked it.
create function public.cirurgias_sem_conflito_de_sala() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
declare
    maior_duracao integer;
    fim timestamptz;
begin
    if new.sala is null then
        return new;
    end if;
    -- Two bookings of one room at once would each miss the other's uncommitted row: the second
    -- waits here until the first commits, and then sees it.
    perform pg_advisory_xact_lock(hashtext('public.cirurgias.sala'), hashtext(new.sala));
    fim := new.horario + make_interval(mins => greatest(coalesce(new.duracao, 1), 1));
    -- The longest surgery of the room bounds how early a clashing one can start, so both ends
    -- of the search use the (sala, horario) index.
    select max(c.duracao) into maior_duracao from public.cirurgias c where c.sala = new.sala;
    if exists (
        select 1
          from public.cirurgias c
         where c.sala = new.sala
           and c.id <> new.id
           and c.horario < fim
           and c.horario > new.horario
                           - make_interval(mins => greatest(coalesce(maior_duracao, 1), 1))
           and c.horario + make_interval(mins => greatest(coalesce(c.duracao, 1), 1))
               > new.horario) then
        raise exception 'A sala % já tem uma cirurgia nesse horário.', new.sala
            using errcode = 'PT409';
    end if;
    return new;
end
$$;

create trigger cirurgias_sem_conflito_de_sala
    before insert or update of horario, duracao, sala on public.cirurgias
    for each row execute function public.cirurgias_sem_conflito_de_sala();

create index cirurgias_sala_horario on public.cirurgias (sala, horario);
create index cirurgias_sala_duracao on public.cirurgias (sala, duracao);

-- Raised by every change of a surgery: a save that names the version it loaded changes no row
-- when another station changed or deleted the surgery in between.
alter table public.cirurgias add column versao integer not null default 0;

-- One version raiser for every table that carries `versao` (the bookings keep their own, older
-- one): each later table only adds its trigger.
create function public.nova_versao() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    new.versao := old.versao + 1;
    return new;
end
$$;

create trigger cirurgias_nova_versao before update on public.cirurgias
    for each row execute function public.nova_versao();
