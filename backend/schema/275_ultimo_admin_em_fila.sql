-- Two Admins removing each other at once (a role withdrawn, a user deactivated) each counted the
-- other still there and both passed, leaving no Admin. The removals now take one lock before
-- they count, so the second waits for the first and counts after it.
create or replace function public.keep_an_active_admin() returns trigger
language plpgsql security definer
set search_path = ''
as $$
declare
    admin_taken_away boolean;
begin
    if tg_table_name = 'user_roles' then
        select exists (select from removed r join public.users u on u.id = r.user_id
                       where r.role = 'Admin' and u.ativo)
            into admin_taken_away;
    else
        select exists (select from before_rows b join after_rows a on a.id = b.id
                       where b.ativo and not a.ativo
                         and exists (select from public.user_roles r
                                     where r.user_id = b.id and r.role = 'Admin'))
            into admin_taken_away;
    end if;
    if not admin_taken_away then
        return null;
    end if;
    -- Each statement of this function reads afresh, so the count below sees what a removal that
    -- held the lock before has committed.
    perform pg_advisory_xact_lock(hashtext('public.keep_an_active_admin'));
    if not exists (
            select from public.users u join public.user_roles r on r.user_id = u.id
            where u.ativo and r.role = 'Admin') then
        raise exception 'the clinic must keep at least one active Admin'
            using errcode = '42501',
                  hint = 'Grant the Admin role to another active user first.';
    end if;
    return null;
end
$$;
