// A shared set of typical queries (50-300 bytes each) for the benchmarks:
// reads, filters, projections, aggregation, ordering, relationships, maps,
// function calls, updates and subqueries, as people and models write them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarnwick::bench {

// Each entry written across two literals is joined by the compiler with nothing in between, so the
// trailing space on the first piece is part of the query. For example, the first entry becomes
// "... ORDER BY f.age DESC LIMIT 10", but without that space it would read "f.ageDESC", which is a
// different query. Parameters such as $userId or $rows stay as plain text here and nothing binds
// them. Single quotes inside the double-quoted literals need no escaping. As an inline variable
// there is one vector for the whole program, but it is built during dynamic initialization, so a
// static initializer in another translation unit must not read it.
inline const std::vector<std::string> kTypicalQueries = {
    "MATCH (p:Person {name: 'Alice'})-[:KNOWS]->(f:Person) RETURN f.name, f.age ORDER BY f.age "
    "DESC LIMIT 10",
    "MATCH (p:Person) WHERE p.age > 30 AND p.city = 'Berlin' RETURN p.name AS name, p.age AS age",
    "MATCH (m:Movie)<-[r:ACTED_IN]-(a:Person) WHERE m.released >= 2000 RETURN m.title, "
    "collect(a.name) AS cast ORDER BY m.title",
    "MATCH (a:Person)-[:KNOWS]->(b:Person)-[:KNOWS]->(c:Person) WHERE a <> c AND NOT "
    "(a.name = c.name) RETURN DISTINCT c.name",
    "MATCH (c:Customer)-[:PLACED]->(o:Order)-[:INCLUDES]->(p:Product) WITH c, count(o) AS orders, "
    "sum(p.price) AS spent WHERE orders > 5 RETURN c.name, orders, spent ORDER BY spent DESC",
    "MATCH (u:User {id: $userId}) OPTIONAL MATCH (u)-[:FOLLOWS]->(f:User) RETURN u.name, "
    "count(f) AS following",
    "MATCH (n:Product) WHERE n.name STARTS WITH 'Pro' OR n.name CONTAINS 'Max' RETURN n.name, "
    "n.price ORDER BY n.price LIMIT 25",
    "MATCH (a:Airport {code: 'LHR'})-[f:FLIGHT*1..3]->(b:Airport {code: 'JFK'}) RETURN b.code, "
    "length(f) AS hops LIMIT 5",
    "MATCH p = shortestPath((a:Person {name: 'Alice'})-[:KNOWS*]-(b:Person {name: 'Bob'})) "
    "RETURN p, length(p) AS len",
    "UNWIND $rows AS row MERGE (c:City {name: row.city}) ON CREATE SET c.created = timestamp() "
    "ON MATCH SET c.seen = c.seen + 1",
    "CREATE (a:Person {name: 'Carol', age: 41, tags: ['admin', 'ops']})-[:WORKS_AT {since: "
    "2019}]->(c:Company {name: 'Acme'}) RETURN a, c",
    "MATCH (e:Employee)-[:REPORTS_TO]->(m:Employee) WITH m, collect(e.name) AS team, count(*) "
    "AS size WHERE size >= 3 RETURN m.name, team, size",
    "MATCH (t:Transaction) WHERE t.amount > 10000 AND t.timestamp > datetime('2024-01-01') "
    "RETURN t.id, t.amount, t.currency ORDER BY t.amount DESC SKIP 10 LIMIT 20",
    "MATCH (a:Account)-[:SENT]->(t:Transfer)-[:TO]->(b:Account) WHERE a.country <> b.country "
    "RETURN a.id, b.id, sum(t.amount) AS total ORDER BY total DESC",
    "MATCH (n:Person) RETURN n.name, CASE WHEN n.age < 18 THEN 'minor' WHEN n.age < 65 THEN "
    "'adult' ELSE 'senior' END AS band",
    "MATCH (p:Post)-[:TAGGED]->(t:Tag) WITH t, count(p) AS posts ORDER BY posts DESC LIMIT 10 "
    "RETURN t.name AS tag, posts",
    "MATCH (u:User)-[r:RATED]->(m:Movie) WHERE r.stars >= 4 RETURN m.title, avg(r.stars) AS "
    "rating, count(r) AS votes ORDER BY rating DESC, votes DESC LIMIT 10",
    "MATCH (n:Node) WHERE n.id IN [1, 2, 3, 5, 8, 13] AND n.active = true RETURN n.id, "
    "n.label, n.weight",
    "MATCH (s:Student)-[e:ENROLLED_IN]->(c:Course {code: 'CS101'}) WHERE e.grade IS NOT NULL "
    "RETURN s.name, e.grade ORDER BY e.grade",
    "MATCH (a:Person)-[:LIVES_IN]->(c:City)<-[:LIVES_IN]-(b:Person) WHERE id(a) < id(b) RETURN "
    "c.name, a.name, b.name LIMIT 50",
    "MATCH (d:Device {serial: $serial})-[:REPORTED]->(r:Reading) WHERE r.value > $threshold "
    "RETURN r.time, r.value ORDER BY r.time DESC LIMIT 100",
    "MATCH (p:Person) RETURN p.name, [(p)-[:OWNS]->(c:Car) | c.model] AS cars, size([(p)-->() "
    "| 1]) AS degree",
    "MATCH (o:Order) WHERE o.status IN ['open', 'pending'] WITH o ORDER BY o.created LIMIT 10 "
    "MATCH (o)-[:BELONGS_TO]->(c:Customer) RETURN o.id, c.email",
    "MATCH (n:Person {name: 'Dana'}) SET n.age = 35, n.updated = timestamp(), n:Verified "
    "RETURN n",
    "MATCH (n:Temp) WHERE n.created < datetime() - duration('P30D') DETACH DELETE n",
    "MATCH (a:Author)-[:WROTE]->(b:Book) RETURN a.name, reduce(total = 0, x IN collect(b.pages) "
    "| total + x) AS pages",
    "MATCH (g:Gene) WHERE any(x IN g.aliases WHERE toLower(x) = 'tp53') RETURN g.symbol, "
    "g.chromosome",
    "MATCH (c:Company) WHERE EXISTS { (c)<-[:WORKS_AT]-(:Person {title: 'CEO'}) } RETURN c.name "
    "ORDER BY c.name",
    "MATCH (u:User) RETURN u.name, COUNT { MATCH (u)-[:POSTED]->(p:Post) RETURN p } AS posts "
    "ORDER BY posts DESC LIMIT 5",
    "MATCH (n:City) WITH n, point({latitude: n.lat, longitude: n.lon}) AS loc RETURN n.name, "
    "loc ORDER BY n.name",
    "CALL db.labels() YIELD label RETURN label ORDER BY label",
    "MATCH (x:Item) WHERE x.price * x.quantity > 1000 RETURN x.sku, x.price * x.quantity AS "
    "value, toString(x.price) + ' EUR' AS shown",
    "MATCH (m:Movie) WHERE m.title =~ '(?i).*matrix.*' RETURN m.title, m.released ORDER BY "
    "m.released",
    "MATCH (p:Person)-[:KNOWS]-(q:Person) WITH p, collect(DISTINCT q) AS friends RETURN p.name, "
    "size(friends) AS n ORDER BY n DESC LIMIT 3",
    "MATCH (a:Person), (b:Person) WHERE a.name = 'Eve' AND b.name = 'Frank' CREATE "
    "(a)-[:MET {at: date()}]->(b)",
    "MATCH (s:Sensor) UNWIND s.readings AS r WITH s, r WHERE r > 0.5 RETURN s.id, "
    "min(r) AS lo, max(r) AS hi",
    "MATCH (n:Person) WHERE n.email IS NULL OR n.phone IS NULL RETURN n.name, coalesce(n.email, "
    "n.phone, 'none') AS contact",
    "MATCH (v:Version)-[:NEXT*0..]->(w:Version) WHERE v.tag = 'v1.0' RETURN w.tag, w.date "
    "ORDER BY w.date",
    "MATCH (u:User) RETURN u.name UNION MATCH (g:Group) RETURN g.name AS name",
    "MATCH (n:Event) WHERE n.start >= $from AND n.start < $to RETURN n.title, n.start, n.venue "
    "ORDER BY n.start ASC SKIP $offset LIMIT $size",
};

// The total size of the set in bytes.
inline std::size_t typical_queries_bytes() {
    // The sum starts at zero, so an empty set would give 0 bytes.
    std::size_t total = 0;
    // std::string::size counts bytes without a terminating null, and every query here is ASCII, so
    // bytes and characters agree. For example, "CALL db.labels() YIELD label RETURN label ORDER BY
    // label" adds 56.
    for (const std::string& q : kTypicalQueries) total += q.size();
    // The whole vector is walked again on each call and nothing is cached, so a caller that needs
    // the figure inside a timed loop should read it once beforehand.
    return total;
}

}  // namespace tarnwick::bench
