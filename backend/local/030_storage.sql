-- File storage metadata. The stand-in keeps the bytes under its storage folder and one row per
-- object here; a second object at the same path is refused by the unique key.
create schema if not exists storage;

create table if not exists storage.buckets (
    id text primary key,
    name text not null unique,
    public boolean not null default false,
    created_at timestamptz not null default now()
);

create table if not exists storage.objects (
    id uuid primary key default gen_random_uuid(),
    bucket_id text not null references storage.buckets (id),
    name text not null,
    owner uuid,
    created_at timestamptz not null default now(),
    unique (bucket_id, name)
);

-- Row-level security is on as on a hosted project (the schema adds the policies for
-- "authenticated"); the stand-in's own role manages the rows directly.
alter table storage.objects enable row level security;
drop policy if exists standin_manages_objects on storage.objects;
create policy standin_manages_objects on storage.objects to standin using (true) with check (true);

grant usage on schema storage to authenticated, standin;
grant select on storage.buckets to authenticated, standin;
grant select, insert, delete on storage.objects to authenticated, standin;
